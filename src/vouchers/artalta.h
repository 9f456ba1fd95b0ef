// Quick article creation: the rules of the window "Articulos" (FrmArtAlta),
// without the window. An article lookup that finds nothing offers it; the
// operator keeps or types a bar code, fetches its description from the
// article-code web service (F7) or types it, types a price and creates the
// article (F2).
//
//   vouchers::ArtAlta alta;                 // Form_Load runs on creation
//   alta.Codigo = "7790001";                // the proposed code
//   alta.CmdMaestro_Click();                // description from the service
//   alta.Precio = "12,50";
//   alta.CmdAlta_Click();
//   if (alta.pAceptar && !alta.CodArtNuevo.isEmpty()) ... the new article's code
//
// The web service is reached through ServicioCodigos; its address is the
// setting "ServicioCodigosBarra" (for example "https://codigos.example").
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vouchers {

// The article-code web service: a GET of its page with a query.
class ServicioCodigos {
public:
    virtual ~ServicioCodigos() = default;
    using Consulta = QList<std::pair<QString, QString>>;
    // The answer's text, or nothing (with `error` telling why) when there is none.
    virtual std::optional<QString> Pide(const Consulta& consulta, QString& error) = 0;
};
// What ArtAlta uses to reach the service; by default the HTTP one.
std::function<std::unique_ptr<ServicioCodigos>()>& FabricaServicioCodigos();
// The service over HTTP: GET of "/ws/inicio.php" with the query (values
// percent-encoded) at the address of the setting "ServicioCodigosBarra".
std::unique_ptr<ServicioCodigos> CreaServicioCodigosHttp();

// The description in a look-up answer: the member "Descripcion" of the
// object, also when it comes wrapped in an array; empty when missing.
QString DescripcionDeRespuesta(const QString& respuesta);

class ArtAlta {
public:
    ArtAlta();
    virtual ~ArtAlta() = default;

    // --- public variables -----------------------------------------------------
    bool pAceptar = false;      // true after F2, false after Esc
    QString CodArtNuevo;        // the code created, plain digits; empty when none
    QString pIdLista;           // price list of the new price row; empty: none
    bool DesdeConsulta = false;

    // --- the boxes and what the window shows ------------------------------------
    QString Codigo, Descripcion, Precio;  // Txtfields(0..2)
    QString LblProceso = QStringLiteral("...");
    bool FramAltaVisible = true;
    QString CmdAltaCaption = QStringLiteral("[F2] &Alta");
    QString Foco;               // data field of the box that gets the focus next
    bool Oculta = false;        // F2 or Esc hid the window
    std::function<void()> Repinta;  // shows LblProceso at once

    // --- methods ----------------------------------------------------------------
    void PonerCodigo();
    void AltaArticulos();
    QString ObtenerDescMaestra(const QString& codigo, bool& pError, QString& Mensaje);
    void CmdAlta_Click();
    void cmdCancelar_Click();
    void CmdMaestro_Click();
    void Form_Load();

protected:
    // The next free article code: 1 + the greatest code that begins with a blank.
    virtual long long ProximoCodigo();
};

// Opens the window modally with the proposed code; the code created, or "".
QString AltaArticuloRapida(const QString& codigoPropuesto);
// Makes the article lookups offer this quick creation.
void InstalaAltaArticulo();

}  // namespace vouchers
