/*
 * Loads the configuration window's values from the settings table, checks them, writes them back
 * in one transaction and reopens closed operating dates. The table returned by Campos drives the
 * load, the checks and the save, and the values travel between them in a Valores keyed by
 * upper-case setting name. Carga may also store defaults while it reads. Graba validates first,
 * then writes through Escritor inside EnTransaccion, and creates the lacking rooms once the new
 * room count is committed. The two Aplica methods save one list by the same route, while the
 * reopening methods work directly on the order and cash-closing tables.
 */
#include "controlwindow/config/ctrolhotelconfig.h"

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/funcionessistema.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
#include "startup/servidor.h"

#include <cmath>
#include <tuple>

#undef EOF

namespace controlwindow {

using platform::lib::FuncionesGenerales;
using rooms::ListaBarras;
using rooms::SectorSalon;

namespace {

// Doubles each apostrophe so that the text can stand inside a SQL statement: D'Angelo becomes
// 'D''Angelo'. The copy is needed because QString::replace changes the string it is called on.
QString Literal(const QString& texto)
{
    QString t = texto;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// A blank table name in the context falls back to TA_CONFIGURACION. The result goes into the SQL
// as an identifier, so it does not pass through Literal.
QString TablaCfg()
{
    const QString t = startup::ctx().gTablaConfiguracion.trimmed();
    return t.isEmpty() ? QStringLiteral("TA_CONFIGURACION") : t;
}

// Case and outer blanks are ignored, and whatever is not SI reads as false, an empty setting
// included.
bool EsSi(const QString& valor) { return valor.trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }
QString SiNo(bool marcado) { return marcado ? QStringLiteral("SI") : QStringLiteral("NO"); }

// A stored number as a 16-bit count (halves to the even neighbour); 0 when
// it does not fit.
int Cantidad(const QString& texto)
{
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range is tested while the
    // value is still a double, because converting one that does not fit an int is undefined; 40000
    // therefore comes back as 0, which creaHabitaciones takes as nothing to create.
    const double d = std::nearbyint(FuncionesGenerales::TextoAImporte(texto.trimmed()).ADouble());
    return (d > 32767 || d < -32768) ? 0 : static_cast<int>(d);
}

// The keys a save writes, inside one transaction.
class Escritor {
public:
    // Keeps a reference, so the connection must outlive the writer. Starting and ending the
    // transaction is left to EnTransaccion.
    explicit Escritor(adodb::Connection& cn) : cn_(cn) {}
    // Writes one key; an empty `aux` leaves the stored auxiliary value as it is.
    adodb::Status Clave(const QString& clave, const QString& valor, const QString& aux = QString())
    {
        // The key is written in upper case whatever the caller's spelling: TRUF_ChkRubroDesc is
        // updated or inserted as TRUF_CHKRUBRODESC.
        const QString k = clave.trimmed().toUpper();
        QString sql = QStringLiteral("UPDATE ") + TablaCfg() + QStringLiteral(" SET Valor = ") + Literal(valor.trimmed())
            + QStringLiteral(", Grupo = 'DATOS', PoliticaNegocio = 0");
        if (!aux.isEmpty())
            sql += QStringLiteral(", ValorAux = ") + Literal(aux.trimmed());
        sql += QStringLiteral(" WHERE Clave = ") + Literal(k);
        // The UPDATE's row count decides whether the key exists: zero rows leads to the INSERT. A
        // failed UPDATE is returned as it is, without trying the INSERT, so the caller gets the
        // first error.
        long filas = 0;
        adodb::Status st = cn_.Execute(sql, &filas);
        if (st.ok() && filas == 0)
            st = cn_.Execute(QStringLiteral("INSERT INTO ") + TablaCfg()
                             + QStringLiteral(" (Clave, Valor, ValorAux, Grupo, PoliticaNegocio) VALUES (") + Literal(k)
                             + QStringLiteral(", ") + Literal(valor.trimmed()) + QStringLiteral(", ")
                             + (aux.isEmpty() ? QStringLiteral("NULL") : Literal(aux.trimmed()))
                             + QStringLiteral(", 'DATOS', 0)"));
        return st;
    }

private:
    adodb::Connection& cn_;
};
// The sector list and a colour for every sector that has none.
adodb::Status EscribeSectores(Escritor& cn, const CtrolHotelConfig::Valores& v)
{
    // The list goes into the auxiliary value and the main value is emptied; Carga reads it back
    // through the second argument of Cfg.
    adodb::Status st = cn.Clave(QStringLiteral("TRUF_SECTORES"), QString(), SectorSalon::EscribeLista(v.sectores));
    for (const SectorSalon& s : v.sectores) {
        if (!st.ok())
            return st;
        // A sector without a code gets no colour key, since its row is not a finished sector.
        if (s.Codigo.trimmed().isEmpty())
            continue;
        const QString clave = SectorSalon::ClaveColor(s.Descripcion);
        // The colour key is built from the description, so a renamed sector may find no colour
        // under its new key and then gets one. A value whose whole part is 0 counts as none; an
        // existing colour is kept.
        const double color = FuncionesGenerales::TextoAImporte(ModGlobal::Cfg(clave).trimmed()).ADouble();
        if (std::trunc(color) == 0)
            st = cn.Clave(clave, QString::number(SectorSalon::RandomRGBColor()));
    }
    return st;
}
// The top-sales list as stored.
QString ListaTopVentas(const CtrolHotelConfig::Valores& v)
{
    // Rows with a blank code are left out, but the codes kept are not trimmed. Graba compares two
    // lists through this same form, so a change of description or image alone does not count as a
    // change.
    QStringList codigos;
    for (const ArticuloTop& a : v.topVentas)
        if (!a.Codigo.trimmed().isEmpty())
            codigos << a.Codigo;
    return ListaBarras::Escribe(codigos);
}
// The top-sales list and, with `botones`, the size of the touch panel's buttons.
adodb::Status EscribeTopVentas(Escritor& cn, const CtrolHotelConfig::Valores& v, bool botones = true)
{
    // Each write runs only if the one before it succeeded, so the status returned is that of the
    // first failure.
    adodb::Status st = cn.Clave(QStringLiteral("TRUF_TOPVTAS"), QString(), ListaTopVentas(v));
    if (botones && st.ok())
        st = cn.Clave(QStringLiteral("TRUF_BOTANCHO"), v.cajas.value(QStringLiteral("TRUF_BOTANCHO")));
    if (botones && st.ok())
        st = cn.Clave(QStringLiteral("TRUF_BOTALTO"), v.cajas.value(QStringLiteral("TRUF_BOTALTO")));
    return st;
}
// The sectors' range check against the room count being saved.
bool ValidaSectores(const CtrolHotelConfig::Valores& v, QString& mensaje)
{
    // The room count comes from the values being saved, not from the stored setting, so that a new
    // count and new ranges entered together are checked against each other.
    return SectorSalon::ValidaRangos(v.sectores, SectorSalon::Numero(v.cajas.value(QStringLiteral("HOTEL_CANTHAB"))),
                                     mensaje);
}

// Runs `escribe` in one transaction; false with the reason when it fails.
// A COMMIT whose answer was lost with the connection is found out on a
// fresh session by the save's mark.
template <typename F>
bool EnTransaccion(F escribe, QString& mensaje)
{
    // The steps are begin, `escribe`, the mark, then the commit. `escribe` must report its first
    // failure through the status it returns, because only that status stops the save from being
    // committed.
    DB_Dll& db = gDB();
    adodb::Connection& cn = db.gCnn;
    Escritor escritor(cn);
    const database::MarcaDeGrabacion marca(QStringLiteral("la configuración"));
    cn.errors().Clear();
    adodb::Status st = cn.BeginTrans();
    if (st.ok())
        st = escribe(escritor);
    // The mark is written inside the same transaction, so it is stored exactly when the settings
    // are; that is what lets a lost COMMIT answer be settled afterwards.
    if (st.ok())
        st = cn.Execute(marca.Sentencia());
    if (st.ok()) {
        const database::Confirmacion c = database::ConfirmaGrabacion(db, marca);
        if (c == database::Confirmacion::Grabada)
            return true;
        // Any answer other than Grabada or Rechazada ends here with its own message. A rejected
        // commit goes on below to be rolled back like a failed write.
        if (c != database::Confirmacion::Rechazada) {
            mensaje = c == database::Confirmacion::NoGrabada
                ? QStringLiteral("Se perdió la conexión con el servidor de la base de datos: no se grabó la configuración.")
                : database::MensajeTrasPerdida(c, marca.Que());
            return false;
        }
        // The status was still good when the commit was refused, so it is turned into a failure
        // here. The description is copied now because the connection's error list is cleared
        // further down.
        st.Number = -1;
        st.Description = cn.errors().Count() ? cn.errors().Item(0).Description : QStringLiteral("COMMIT TRANSACTION");
    }
    // A lost connection is tested before the errors are cleared, and it gets a message of its own
    // instead of the raw database error.
    if (database::ConexionPerdidaEnError(db)) {
        cn.errors().Clear();
        database::ReconectaEsperandoAlServidor(db, 0);
        // Once reconnected, a transaction level still above zero is brought down, so that the next
        // save does not start inside an old transaction.
        if (cn.TransactionLevel() > 0)
            cn.RollbackTrans();
        cn.errors().Clear();
        mensaje = QStringLiteral("Se perdió la conexión con el servidor de la base de datos: no se grabó la configuración.");
        return false;
    }
    cn.errors().Clear();
    if (cn.TransactionLevel() > 0)
        cn.RollbackTrans();
    mensaje = QStringLiteral("No se pudo grabar la configuración: ") + st.Description;
    return false;
}

}  // namespace

// The caption of a setting's box, as the start of a message about it.
QString CtrolHotelConfig::Etiqueta(const QString& clave)
{
    // Drops one closing colon or equals sign and puts a uniform ending: "Botones: Ancho=" gives
    // "Botones: Ancho: " and "Baja :" gives "Baja: ". A key that is not in the table gives an
    // empty string, so the message then stands without a caption.
    for (const CampoConfig& c : Campos()) {
        if (clave.compare(QLatin1String(c.Clave), Qt::CaseInsensitive) != 0)
            continue;
        QString e = QString::fromUtf8(c.Etiqueta).trimmed();
        if (e.endsWith(QLatin1Char(':')) || e.endsWith(QLatin1Char('=')))
            e.chop(1);
        return e.trimmed() + QStringLiteral(": ");
    }
    return QString();
}

// A row added here is loaded by Carga, passed to CampoValida and saved by Graba with no further
// code, though it gets a real check only if CampoValida names its key. The order counts too: Graba
// reports the first row that is refused. The vector is built once, so the reference stays valid.
const std::vector<CampoConfig>& CtrolHotelConfig::Campos()
{
    static const std::vector<CampoConfig> campos = {
        {"TRUF_IDDEPOSITO", "Deposito", "v_ta_deposito", 0, 735},
        {"TRUF_ListaPr", "Lista", "v_ma_precioscab", 4, 735},
        {"TRUF_CUENTA", "Cuenta Cons.Final", "vt_clientes", 15, 1455},
        {"HOTEL_CANTHAB", "Cantidad de Habitaciones:", "", 15, 750},
        {"TRUF_ClasePr", "Clase Precio", "", 4, 735},
        {"TRUF_SINDETALLE", "Texto Sin Detalle", "", 15, 3975},
        {"TRUF_ArtCubiertos", "Código de Artículo para Cubiertos:", "v_ma_articulosCubiertos", 0, 1500},
        {"TRUF_CubiertosCant", "Cantidad de cubiertos Default", "", 0, 540},
        {"TRUF_CUENTAEGRESO", "Cuenta para egresos de caja", "MA_CUENTAS", 15, 975},
        {"TRUF_TCEGRESO", "Tipo de Comprobante", "V_TA_CPTE", 15, 615},
        {"TRUF_BotAncho", "Botones: Ancho=", "", 0, 795},
        {"TRUF_BotAlto", "Alto=", "", 0, 795},
        {"TRUF_MOTIVO_DEFAULT", "Motivo de venta:", "", 15, 750},
        {"TRUF_EMAIL_CAJAS", "Cuenta E-mail Envio de cierre de Caja", "", 0, 3255},
        {"HCLASE_BAJA", "Baja :", "", 0, 735},
        {"HCLASE_MEDIA", "Media :", "", 0, 735},
        {"HCLASE_ALTA", "Alta :", "", 0, 735},
        {"HCLASE_ESPECIAL", "Especial :", "", 0, 735},
    };
    return campos;
}

// These are the same three ticks that Carga stores back as NO when they load unticked.
QStringList CtrolHotelConfig::ClavesAlInstante()
{
    return {QStringLiteral("TRUF_ComandasAFiscal"), QStringLiteral("TRUF_PideDatosMesas"),
            QStringLiteral("TRUF_ComandasAImpresora")};
}

// The computer's name is part of the key, so stations with different names keep separate touch
// settings in the shared table.
QString CtrolHotelConfig::ClaveTouch()
{
    return QStringLiteral("TRUF_USATOUCH_") + platform::lib::FuncionesSistema::NombreEquipo();
}

// Goes through ModGlobal::GrabaCfg and not through Escritor, so the tick is stored by itself,
// outside the transaction of Graba.
void CtrolHotelConfig::GrabaCheck(const QString& clave, bool marcado)
{
    ModGlobal::GrabaCfg(clave, SiNo(marcado), QString(), false, QStringLiteral("DATOS"), true);
}

// Not a pure read: it can store NO for the at-once ticks and the default price classes, and it
// sets the touch flag of the context.
CtrolHotelConfig::Valores CtrolHotelConfig::Carga()
{
    Valores v;
    // The map keys are upper-cased here, and Graba looks them up in that form; a mixed-case lookup
    // in cajas would find nothing.
    for (const CampoConfig& c : Campos())
        v.cajas[QString::fromLatin1(c.Clave).toUpper()] = ModGlobal::Cfg(QString::fromLatin1(c.Clave));
    // The default sizes are written with the decimal mark of the user's locale, as an operator
    // would type them. They are filled in memory only: if these values are later given to Graba as
    // `cargados`, an untouched default compares equal and is not stored.
    const QLocale loc;
    if (v.cajas[QStringLiteral("TRUF_BOTALTO")].trimmed().isEmpty())
        v.cajas[QStringLiteral("TRUF_BOTALTO")] = loc.toString(1285.155, 'f', 3);
    if (v.cajas[QStringLiteral("TRUF_BOTANCHO")].trimmed().isEmpty())
        v.cajas[QStringLiteral("TRUF_BOTANCHO")] = loc.toString(1294.336, 'f', 3);

    v.PideDatosMesas = EsSi(ModGlobal::Cfg(QStringLiteral("TRUF_PideDatosMesas")));
    v.RequiereMozo = EsSi(ModGlobal::Cfg(QStringLiteral("TRUF_RequiereMozo")));
    v.ComandasAImpresora = EsSi(ModGlobal::Cfg(QStringLiteral("TRUF_ComandasAImpresora")));
    v.ComandasAFiscal = EsSi(ModGlobal::Cfg(QStringLiteral("TRUF_ComandasAFiscal")));
    v.UsaTouch = EsSi(ModGlobal::Cfg(ClaveTouch()));
    v.RubroDesc = EsSi(ModGlobal::Cfg(QStringLiteral("TRUF_ChkRubroDesc")));
    // An at-once box that shows unticked stores "NO" straight away.
    if (!v.PideDatosMesas)
        GrabaCheck(QStringLiteral("TRUF_PideDatosMesas"), false);
    if (!v.ComandasAImpresora)
        GrabaCheck(QStringLiteral("TRUF_ComandasAImpresora"), false);
    if (!v.ComandasAFiscal)
        GrabaCheck(QStringLiteral("TRUF_ComandasAFiscal"), false);
    startup::ctx().gUsaTouch = v.UsaTouch;

    // Without an open connection both lists stay empty and no article lookups are tried.
    if (gDB().gCnn.State() == adodb::adStateOpen) {
        QString aux;
        ModGlobal::Cfg(QStringLiteral("TRUF_TOPVTAS"), &aux);
        for (const QString& codigo : ListaBarras::Lee(aux)) {
            // The stored list holds codes only, so description and image are looked up again at
            // each load. The code is trimmed for the lookup but kept in the row as it was read.
            ArticuloTop a{codigo, {}, {}};
            a.Descripcion = gDB().DatosTabla(QStringLiteral("v_ma_articulos"), codigo.trimmed(),
                                             QStringLiteral("descripcion"), QStringLiteral("idarticulo"), 8,
                                             QString(), true, true);
            a.Imagen = gDB().DatosTabla(QStringLiteral("v_ma_articulos"), codigo.trimmed(),
                                        QStringLiteral("RutaImagen"), QStringLiteral("idarticulo"), 8, QString(),
                                        true, true);
            v.topVentas.push_back(a);
        }
        // The variable is emptied before it is used again, so the top-sales list cannot be taken
        // for the sectors.
        aux.clear();
        ModGlobal::Cfg(QStringLiteral("TRUF_SECTORES"), &aux);
        v.sectores = SectorSalon::LeeLista(aux);
    }

    // A blank season gets its position as price class, from 1 for HCLASE_BAJA to 4 for
    // HCLASE_ESPECIAL. Since `t` refers to the map entry, the returned values and the stored ones
    // agree.
    static const char* temporadas[] = {"HCLASE_BAJA", "HCLASE_MEDIA", "HCLASE_ALTA", "HCLASE_ESPECIAL"};
    for (int i = 0; i < 4; ++i) {
        QString& t = v.cajas[QString::fromLatin1(temporadas[i])];
        if (t.trimmed().isEmpty()) {
            t = QString::number(i + 1);
            ModGlobal::GrabaCfg(QString::fromLatin1(temporadas[i]), t, QString(), false, QStringLiteral("DATOS"), true);
        }
    }
    return v;
}

// Names are compared without regard to case, and a field that no branch names is accepted. On a
// refusal `mensaje` holds the reason; `articulo` is filled only when an article passes its checks.
bool CtrolHotelConfig::CampoValida(const QString& campo, const QString& texto, QString& mensaje,
                                   ArticuloTop* articulo)
{
    mensaje.clear();
    const QString t = texto.trimmed(), c = campo.trimmed();
    auto es = [&](const char* k) { return c.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
    // The deposit is the one box that may not be blank; the other checks let an empty text
    // through.
    if (t.isEmpty() && es("TRUF_IDDEPOSITO")) {
        mensaje = QStringLiteral("Se debe informar el Campo: ") + c;
        return false;
    }
    if (es("TRUF_IDDEPOSITO")) {
        if (!gDB().ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), t, QStringLiteral("iddeposito"), nullptr, 8,
                                 QString(), true)) {
            mensaje = QStringLiteral("El deposito configurado es inexistente");
            return false;
        }
    } else if (es("TRUF_ListaPr")) {
        if (!t.isEmpty()
            && !gDB().ExisteEnTabla(QStringLiteral("v_ma_precioscab"), t, QStringLiteral("idlista"), nullptr, 8,
                                    QString(), true)) {
            mensaje = QStringLiteral("La lista configurada es inexistente");
            return false;
        }
    } else if (!t.isEmpty() && (es("HOTEL_CANTHAB") || es("TRUF_CubiertosCant") || es("TRUF_ClasePr") || es("HCLASE_BAJA")
                                || es("HCLASE_MEDIA") || es("HCLASE_ALTA") || es("HCLASE_ESPECIAL"))) {
        // Counts and price classes: whole numbers.
        if (FuncionesGenerales::ContieneLetras(t)) {
            // Both messages refuse the value; which one appears depends on whether the text,
            // letters included, still counts as numeric.
            mensaje = Etiqueta(c)
                + (FuncionesGenerales::EsNumerico(t) ? QStringLiteral("El valor ingresado contiene caracteres no permitidos!!!")
                                                     : QStringLiteral("Debe ingresar un Valor Numérico!!!"));
            return false;
        }
    } else if (!t.isEmpty() && (es("TRUF_BotAncho") || es("TRUF_BotAlto"))) {
        // The touch panel's button sizes.
        if (!FuncionesGenerales::EsNumerico(t)) {
            mensaje = Etiqueta(c) + QStringLiteral("Debe ingresar un Valor Numérico!!!");
            return false;
        }
        // Fractions are allowed here, so 0.5 passes this test while 0 and negative sizes are
        // refused.
        if (FuncionesGenerales::TextoADoble(t) <= 0) {
            mensaje = Etiqueta(c) + QStringLiteral("El valor ingresado debe superior a 0");
            return false;
        }
    } else if (es("IdArt") && !t.isEmpty()) {
        // IdArt is not a key of Campos, so the loop in Graba never comes here; the branch serves a
        // caller checking one article code.
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT Descripcion, RutaImagen, SUSPENDIDO, SUSPENDIDOV FROM "
                                            "V_MA_ARTICULOS WHERE IDARTICULO = ")
                                 + Literal(t),
                             rs);
        // The state is tested first so that EOF is not asked of a recordset that did not open;
        // such a query is reported like an article that was not found.
        if (rs.State() != adodb::adStateOpen || rs.EOF()) {
            mensaje = QStringLiteral("El artículo ingresado es inexistente!!!");
            return false;
        }
        // A null flag means not suspended, and either of the two flags is enough to refuse the
        // article.
        auto suspendido = [&](const char* col) {
            const QVariant x = rs.Value(QString::fromLatin1(col));
            return !x.isNull() && ModGlobal::EsVerdadero(x.toString().trimmed(), true);
        };
        if (suspendido("SUSPENDIDO") || suspendido("SUSPENDIDOV")) {
            mensaje = QStringLiteral("El Código Informado se encuentra suspendido, para utilizarlo debe habilitarlo "
                                     "desde Maestro de Articulos");
            return false;
        }
        if (articulo) {
            articulo->Codigo = t;
            articulo->Descripcion = rs.Value(QStringLiteral("Descripcion")).toString().trimmed();
            const QVariant img = rs.Value(QStringLiteral("RutaImagen"));
            articulo->Imagen = img.isNull() ? QString() : img.toString();
        }
    }
    return true;
}

// `cargados` may be null, and then every setting is written. The checks run before the transaction
// starts, so a refused box or sector range leaves the table untouched.
bool CtrolHotelConfig::Graba(const Valores& v, QString& mensaje, const Valores* cargados)
{
    mensaje.clear();
    for (const CampoConfig& c : Campos()) {
        const QString clave = QString::fromLatin1(c.Clave);
        if (!CampoValida(clave, v.cajas.value(clave.toUpper()), mensaje))
            return false;
    }
    if (!ValidaSectores(v, mensaje))
        return false;

    // With the values the window showed when it opened, only what the
    // operator changed is written: another station's change to a key this
    // window left alone stays.
    const auto cambio = [cargados](const QString& antes, const QString& ahora) {
        // Outer blanks do not count as a change: "10 " against "10" writes nothing.
        return !cargados || antes.trimmed() != ahora.trimmed();
    };
    const bool grabado = EnTransaccion(
        [&](Escritor& cn) {
            // When nothing has changed, this default status is what the function returns, and the
            // transaction still goes through with only its mark.
            adodb::Status st;
            for (const CampoConfig& c : Campos()) {
                const QString clave = QString::fromLatin1(c.Clave).toUpper();
                if (cambio(cargados ? cargados->cajas.value(clave) : QString(), v.cajas.value(clave))
                    && !(st = cn.Clave(clave, v.cajas.value(clave))).ok())
                    return st;
            }
            // Without loaded values `a` merely refers to `v` so that the code below has something
            // to read; the tests on `cargados` are what force the writes in that case.
            const Valores& a = cargados ? *cargados : v;
            const std::tuple<QString, bool, bool> checks[] = {
                {ClaveTouch(), v.UsaTouch, a.UsaTouch},
                {QStringLiteral("TRUF_ChkRubroDesc"), v.RubroDesc, a.RubroDesc},
                {QStringLiteral("TRUF_RequiereMozo"), v.RequiereMozo, a.RequiereMozo},
                {QStringLiteral("TRUF_ComandasAFiscal"), v.ComandasAFiscal, a.ComandasAFiscal},
                {QStringLiteral("TRUF_PideDatosMesas"), v.PideDatosMesas, a.PideDatosMesas},
                {QStringLiteral("TRUF_ComandasAImpresora"), v.ComandasAImpresora, a.ComandasAImpresora},
            };
            for (const auto& [clave, marcado, antes] : checks)
                if ((!cargados || marcado != antes) && !(st = cn.Clave(clave, SiNo(marcado))).ok())
                    return st;
            // The lists are compared in their stored form, so one edited sector rewrites the whole
            // list, as it is a single value.
            if (cambio(SectorSalon::EscribeLista(a.sectores), SectorSalon::EscribeLista(v.sectores))
                && !(st = EscribeSectores(cn, v)).ok())
                return st;
            if (!cargados)
                return EscribeTopVentas(cn, v);
            // The button sizes are left out because they are rows of Campos and the loop above has
            // already written them if they changed.
            if (cambio(ListaTopVentas(a), ListaTopVentas(v)))
                return EscribeTopVentas(cn, v, false);
            return st;
        },
        mensaje);
    if (!grabado)
        return false;

    // This reads the room count from the stored settings, so it must follow the commit. The
    // settings are already saved at this point: a false returned from here means that rooms could
    // not be created, not that the save was undone.
    const QStringList errores = creaHabitaciones();
    if (!errores.isEmpty()) {
        mensaje = errores.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

// Writes the sector list without comparing it with earlier values, and leaves the other settings
// for Graba.
bool CtrolHotelConfig::AplicaSectores(const Valores& v, QString& mensaje)
{
    if (!ValidaSectores(v, mensaje))
        return false;
    return EnTransaccion([&](Escritor& cn) { return EscribeSectores(cn, v); }, mensaje);
}

// Also stores the two button sizes held in `v.cajas`, since the default of `botones` applies here.
bool CtrolHotelConfig::AplicaTopVentas(const Valores& v, QString& mensaje)
{
    mensaje.clear();
    return EnTransaccion([&](Escritor& cn) { return EscribeTopVentas(cn, v); }, mensaje);
}

// Only adds rooms: a target at or below the present count inserts nothing and deletes nothing.
// With 10 rooms and a target of 12 the loop runs for 11 and 12.
QStringList CtrolHotelConfig::creaHabitaciones()
{
    QStringList errores;
    const int objetivo = Cantidad(ModGlobal::Cfg(QStringLiteral("HOTEL_CANTHAB")));
    if (objetivo <= 0)
        return errores;
    adodb::Connection& cn = gDB().gCnn;
    int existentes = 0;
    {
        adodb::Recordset rs;
        gDB().AbrirRecordset(QStringLiteral("SELECT COUNT(*) as cantidad FROM H_MA_HABITACIONES"), rs);
        if (rs.State() == adodb::adStateOpen && !rs.EOF())
            existentes = Cantidad(FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("cantidad"))));
    }
    for (int k = existentes + 1; k <= objetivo; ++k) {
        // The highest identifier is asked for again on each pass, so that the room just inserted
        // is counted. Only identifiers starting with a blank take part, which leaves out those
        // that fill the first position; if the highest reads as 12, the next is 13. The number in
        // the name comes from `k` and may differ from it.
        const QVariant mayor = gDB().BuscaMaximo(QStringLiteral("H_MA_HABITACIONES"), QStringLiteral("idhabitacion"),
                                                 QVariant(), QStringLiteral("SUBSTRING(IDHABITACION,1,1) = ' '"));
        const long siguiente = static_cast<long>(SectorSalon::Numero(mayor.toString())) + 1;
        const QString id = FuncionesGenerales::FormateaClave(QString::number(siguiente), 4);
        const adodb::Status st = cn.Execute(
            QStringLiteral("INSERT INTO H_MA_HABITACIONES (idhabitacion,nombre,idestado,capacidad) VALUES (")
            + Literal(id) + QStringLiteral(",'Habitacion ") + QString::number(k) + QStringLiteral("','L',2)"));
        // A failed insert is shown and collected, and the loop goes on. No transaction is opened
        // here, so the rooms already created stay.
        if (!st.ok()) {
            errores << st.Description;
            platform::ui::MsgBox(st.Description, platform::ui::vbCritical, QStringLiteral("Aviso"));
        }
    }
    return errores;
}

// Talks to the operator itself, so it needs a user present. False covers three outcomes: no closed
// date, a declined question and a failed update.
bool CtrolHotelConfig::AbrirUltimaFechaCerrada()
{
    namespace ui = platform::ui;
    const QString titulo = QStringLiteral("Atencion");
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("select max(fecha) as fecha from v_mv_comandacab where cerrada = 1"), rs, &db.gCnn);
    // MAX returns one row even when nothing is closed, with a null in it, so an empty recordset
    // cannot be the only test; the date that stays invalid tells that case.
    QDate dia;
    if (rs.State() == adodb::adStateOpen && !rs.EOF())
        dia = FuncionesGenerales::LeeFecha(FuncionesGenerales::ValorTexto(rs.Value(0L))).date();
    db.CierraRecordset(rs);
    if (!dia.isValid()) {
        ui::MsgBox(QStringLiteral("no hay fechas cerradas para abrir"), ui::vbInformation, titulo);
        return false;
    }
    const QString fecha = dia.toString(QStringLiteral("dd/MM/yyyy"));
    // The second button, No, is the default, so pressing Enter by reflex does not reopen the date.
    if (ui::MsgBox(QStringLiteral("Desea volver a abrir la fecha ") + fecha + QStringLiteral("?"),
                   ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, titulo)
        != ui::vbYes)
        return false;
    // Clears the mark on every order of that date in one statement; unlike AbrirCierre it leaves
    // the cash closing as it is.
    const adodb::Status st = db.gCnn.Execute(QStringLiteral("update v_mv_comandacab set cerrada = null where fecha = ")
                                             + FuncionesGenerales::FechaSQL(fecha));
    if (!st.ok()) {
        ui::MsgBox(st.Description, ui::vbCritical, titulo);
        return false;
    }
    ui::MsgBox(QStringLiteral("La fecha a sido abierta correctamente"), ui::vbInformation, titulo);
    return true;
}

// Shows no message box. `mensaje` is filled on success as well as on failure, so the caller must
// go by the returned value and not by whether the text is empty.
bool CtrolHotelConfig::AbrirCierre(const QString& fecha, QString& mensaje)
{
    mensaje.clear();
    const QString dia = FuncionesGenerales::FechaSQL(fecha.trimmed());
    // A NULL date literal has to be stopped here: a comparison with NULL matches no row, so both
    // updates would succeed without changing anything.
    if (!FuncionesGenerales::LeeFecha(fecha.trimmed()).isValid() || dia.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
        mensaje = QStringLiteral("La fecha operativa no es válida: ") + fecha;
        return false;
    }
    adodb::Connection& cn = gDB().gCnn;
    adodb::Status st = cn.BeginTrans();
    // Undoes the transaction and hands back false, so that each failing step can leave with one
    // return and the orders are not reopened without the cash closing.
    auto falla = [&](const adodb::Status& s) {
        cn.RollbackTrans();
        mensaje = s.Description;
        return false;
    };
    if (!st.ok())
        return falla(st);
    if (!(st = cn.Execute(QStringLiteral("UPDATE V_MV_COMANDACAB SET FECHAHORA = NULL, CERRADA = 0 WHERE FECHA = ")
                          + dia))
             .ok())
        return falla(st);
    // Reopens a single closing, the one with the lowest number for the current cash register on
    // that date. If there is none, the subquery gives null, no row is touched and the orders are
    // still reopened.
    if (!(st = cn.Execute(QStringLiteral("UPDATE V_MV_CIERRECAJA SET FECHACIERRE = NULL WHERE IDCIERRE = (SELECT "
                                         "MIN(IDCIERRE) FROM V_MV_CIERRECAJA WHERE IDCAJA = ")
                          + Literal(startup::ctx().gIdCaja) + QStringLiteral(" AND FECHAOPERATIVA = ") + dia
                          + QStringLiteral(")")))
             .ok())
        return falla(st);
    if (!(st = cn.CommitTrans()).ok())
        return falla(st);
    mensaje = QStringLiteral("SE ABRIO CORRECTAMENTE LA FECHA ") + fecha;
    return true;
}

}  // namespace controlwindow
