#include "database/largocolumna.h"

#include "platform/ui/campos.h"
#include "schema/esquema.h"

#include <QLineEdit>

namespace database {

void LimitaAlEsquema(platform::ui::ConjuntoCampos& campos, const QString& tabla)
{
    for (int i : campos.Indices()) {
        QLineEdit* caja = campos[i];
        if (!caja)
            continue;
        const int largo = schema::LargoDeclarado(tabla, platform::ui::DataField(caja));
        if (largo > 0 && caja->maxLength() > largo)
            caja->setMaxLength(largo);
    }
}

QString ExcedeSuColumna(const QString& tabla, const std::vector<std::pair<QString, QString>>& valores)
{
    for (const auto& [columna, valor] : valores) {
        const int largo = schema::LargoDeclarado(tabla, columna);
        qsizetype usado = valor.size();
        while (usado > 0 && valor.at(usado - 1) == QLatin1Char(' '))
            --usado;
        if (largo > 0 && usado > largo)
            return QStringLiteral("El campo %1 tiene %2 caracteres y admite hasta %3: no se grabó nada.\r\n"
                                  "Acórtelo y vuelva a grabar.")
                .arg(columna)
                .arg(usado)
                .arg(largo);
    }
    return {};
}

}  // namespace database
