// The station's fiscal printer for a test: the device model installed as the
// control, its journal in the test's folder, the failure code and the
// current record cleared.
#pragma once

#include "fiscal/prnfiscal.h"
#include "platform/fiscal/modeloimpresorafiscal.h"

#include <QString>
#include <memory>

namespace fiscaltest {

class ImpresoraPrueba {
public:
    explicit ImpresoraPrueba(const QString& carpeta)
    {
        auto m = std::make_unique<platform::fiscal::ModeloImpresoraFiscal>(carpeta + "/diario-fiscal.txt");
        modelo = m.get();
        fiscal::PRNFiscal::Instala(std::move(m));
        fiscal::gFiscalConectado = 0;
        fiscal::gImpresoraFiscal() = fiscal::RegistroImpresoraFiscal{};
        fiscal::gImpresoraFiscal().Modelo = "HASAR SMH/P-615F";
        fiscal::gImpresoraFiscal().Puerto = "COM1 ";
    }
    ~ImpresoraPrueba()
    {
        fiscal::PRNFiscal::Instala(nullptr);
        fiscal::gFiscalConectado = 0;
        fiscal::gImpresoraFiscal() = fiscal::RegistroImpresoraFiscal{};
    }
    // Connected, as after the preparation at load.
    platform::fiscal::ModeloImpresoraFiscal& Conectada()
    {
        modelo->Comenzar();
        return *modelo;
    }
    QString Diario() const { return modelo->LineasDiario().join('\n'); }

    platform::fiscal::ModeloImpresoraFiscal* modelo = nullptr;
};

}  // namespace fiscaltest
