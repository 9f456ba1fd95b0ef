// The operator of a program that ends with nobody to ask (a stop the system
// asked for): every question is answered as Escape answers it and every wait
// sign is cancelled at once, so that nothing waits for a person.
//
//   platform::ui::OperadorInstalado nadie(platform::ui::OperadorAusente());
#pragma once

namespace platform::ui {

class Operador;

Operador& OperadorAusente();

}  // namespace platform::ui
