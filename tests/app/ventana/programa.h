// The control window as the program builds it: every subsystem plugged in
// by the program's own assembly; its end does nothing in a test.
#pragma once

#include "app/subsistemas.h"
#include "controlwindow/frmcrtolhotel.h"

namespace programatest {

inline controlwindow::FrmCrtolHotel* CreaVentanaDelPrograma()
{
    return controlwindow::CreaVentanaControl([](controlwindow::FrmCrtolHotel& w) {
        w.FinPrograma = [] {};
        InstalaSubsistemas(w);
    });
}

}  // namespace programatest
