// The article-code web service over the program's HTTP client.
#include "vouchers/artalta.h"

#include "platform/http/clientehttp.h"
#include "startup/modglobal.h"

#include <QUrl>

namespace vouchers {

namespace {

constexpr int kTiempoMaximoMs = 15000;

class ServicioHttp : public ServicioCodigos {
public:
    // Gives the response body only for a status of 200. Each failure returns nullopt with its
    // reason in `error`, which success leaves untouched.
    std::optional<QString> Pide(const Consulta& consulta, QString& error) override
    {
        QString base = ModGlobal::Cfg(QStringLiteral("ServicioCodigosBarra")).trimmed();
        if (base.isEmpty()) {
            error = QStringLiteral("No esta configurada la direccion del servicio de codigos de barra.");
            return std::nullopt;
        }
        // The path added below begins with a slash, so "host//" is cut to "host" and gives
        // "host/ws/inicio.php?".
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        // Every value is percent-encoded, so a typed "&" or "=" stays inside it.
        QStringList partes;
        // Keys go in unencoded, so they must already be fit for a URL. Encoded values are plain
        // ASCII, so fromLatin1 loses nothing.
        for (const auto& [clave, valor] : consulta)
            partes << clave + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(valor));
        const platform::http::RespuestaHttp r =
            platform::http::Get(base + QStringLiteral("/ws/inicio.php?") + partes.join(u'&'), kTiempoMaximoMs);
        // Tested before Ok so that a timeout gets its own message.
        if (r.TiempoAgotado) {
            error = QStringLiteral("Hubo un error. Verifique su conexión a internet");
            return std::nullopt;
        }
        if (!r.Ok) {
            error = QStringLiteral("No se pudo consultar el servicio de codigos de barra: ") + r.Error;
            return std::nullopt;
        }
        // Even another success status, such as 204, counts as a failure.
        if (r.Estado != 200) {
            error = QStringLiteral("El servicio de codigos de barra respondio con el estado %1").arg(r.Estado);
            return std::nullopt;
        }
        // An empty body is still a value, not nullopt.
        return QString::fromUtf8(r.Cuerpo);
    }
};

}  // namespace

std::unique_ptr<ServicioCodigos> CreaServicioCodigosHttp() { return std::make_unique<ServicioHttp>(); }

}  // namespace vouchers
