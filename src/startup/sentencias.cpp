// The field/value list and its statement builders, statement batches run
// in one transaction, the error rows of AUX_ERR and the voucher-action audit.
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "startup/modglobal.h"

#include "database/db_dll.h"
#include "database/hechosreportados.h"
#include "database/loteprotegido.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/funcionessistema.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/controlacceso.h"
#include "startup/servicios.h"

namespace ModGlobal {

using platform::lib::FuncionesGenerales;
using platform::lib::FuncionesSistema;

namespace {

// A bare carriage return parts the statements inside a batch.
const QChar kCR(13);

// Columnas and Literales walk the list in the same order, so the nth name meets the nth literal:
// {A, 1} and {B, 'x'} give "A,B" here and "1,'x'" there.
QString Columnas(const QList<CampoValor>& lista)
{
    QStringList c;
    for (const auto& cv : lista)
        c << cv.Campo;
    return c.join(QLatin1Char(','));
}

QString Literales(const QList<CampoValor>& lista)
{
    QStringList v;
    for (const auto& cv : lista)
        v << cv.Valor;
    return v.join(QLatin1Char(','));
}

// Only opens the transaction. The caller must follow with COMMIT or ROLLBACK as a command of its
// own, once it has looked at the connection's errors.
QString TextoLote(const QString& cuerpo)
{
    return QStringLiteral("BEGIN TRANSACTION ") + kCR + kCR + cuerpo + kCR;
}

// Returns no result and lets no standard exception out: the caller clears the connection's error
// collection before the call and reads its Count() afterwards.
void Envia(const QString& texto)
{
    try {
        QString t = texto;
        gDB().EjecutaConsultaSQL(t);
    } catch (const std::exception&) {
        // The errors that count are the connection's.
    }
}

// Ends in CR LF so that the lines of several errors can be joined into one message.
QString LineaError(const adodb::Error& e)
{
    return QString::number(e.NativeError) + QStringLiteral(" : ") + e.Description + QStringLiteral("\r\n");
}

}  // namespace

// ---------------------------------------------------------------------------

QList<CampoValor>& gCamposValores()
{
    // One list for the whole process: what one caller leaves in it is still there for the next.
    static QList<CampoValor> lista;
    return lista;
}

void AgregaCampoValor(const QString& Campo, QString& Valor, const QString& Tipo, bool Inicia)
{
    auto& lista = gCamposValores();
    // The first column of a statement needs Inicia: ArmaSentenciaGrabacion leaves one blank entry
    // behind, which would otherwise become a nameless column of the next statement.
    if (Inicia)
        lista.clear();
    lista.append(CampoValor{});
    CampoValor& cv = lista.last();
    cv.Campo = Campo;
    // Literals double their apostrophes: the value is stored as typed.
    if (Valor.compare(QStringLiteral("NULL"), Qt::CaseInsensitive) == 0)
        cv.Valor = QStringLiteral("Null");
    else
        cv.Valor = gDB().SQLValue(Valor, Tipo);
}

// With A = 1, B = 'x' and Where "ID = 5", an UPDATE of T reads "UPDATE T SET A = 1,B = 'x'  WHERE
// ID = 5". Where is used only for an UPDATE and must then bring a condition.
void ArmaSentenciaGrabacion(QList<CampoValor>& CamposValores, QStringList& Sentencias, const QString& Tabla,
                            bool EsUpdate, QString& Where, bool ConservaLista)
{
    QString sentencia;
    if (EsUpdate) {
        QStringList pares;
        for (const auto& cv : CamposValores)
            pares << cv.Campo + QStringLiteral(" = ") + cv.Valor;
        // The prefix is written into the caller's own variable. Text that already contains WHERE
        // is left alone, so the same variable can serve a second call without being prefixed
        // twice.
        if (!Where.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive))
            Where = QStringLiteral(" WHERE ") + Where;
        sentencia = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") + pares.join(QLatin1Char(','))
            + QLatin1Char(' ') + Where;
    } else {
        sentencia = QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + Columnas(CamposValores)
            + QStringLiteral(") VALUES (") + Literales(CamposValores) + QLatin1Char(')');
    }
    Sentencias.append(sentencia);
    // GActualizarDatoScript skips this empty entry, so it adds nothing to the batch.
    Sentencias.append(QString());
    if (!ConservaLista)
        CamposValores = QList<CampoValor>{CampoValor{}};
}

// Texto must already hold the head with the table name. Unlike ArmaSentenciaGrabacion, the reset
// here leaves the list with no entry at all.
void ArmaInsert(QString& Texto, QList<CampoValor>& CamposValores, bool LimpiaLista)
{
    Texto += QLatin1Char('(') + Columnas(CamposValores) + QStringLiteral(") VALUES (") + Literales(CamposValores)
        + QLatin1Char(')');
    if (LimpiaLista)
        CamposValores.clear();
}

// ---------------------------------------------------------------------------

void GActualizarDatoScript(const QStringList& Sentencias, bool& HayError, long& NumeroError,
                           bool SilenciaDuplicado, bool SilenciaRestriccion, QString& TextoEjecutado,
                           QString& DescripcionError, bool MuestraMensaje,
                           const database::MarcaDeGrabacion& Marca)
{
    // Set before the early return: when there is nothing to send, the caller gets no error, and
    // the other output arguments keep what they held.
    HayError = false;
    QString cuerpo;
    for (const QString& s : Sentencias)
        if (!s.trimmed().isEmpty())
            cuerpo += kCR + s;
    if (cuerpo.isEmpty())
        return;
    // The mark is added after the test for an empty body, so it is never sent alone. Inside the
    // transaction it is stored or undone together with the statements, which is why finding it
    // later proves the COMMIT.
    if (!Marca.Vacia())
        cuerpo += kCR + Marca.Sentencia();
    const QString texto = TextoLote(cuerpo);
    TextoEjecutado = texto;

    adodb::Errors& errores = gDB().gCnn.errors();
    // Only the errors of this batch decide its end.
    errores.Clear();
    Envia(texto);
    bool perdidaEnElCommit = false;
    if (errores.Count() == 0) {
        // A COMMIT that fails fails the batch: nothing of it was written.
        Envia(QStringLiteral("COMMIT TRANSACTION"));
        if (errores.Count() == 0) {
            NumeroError = 0;
            database::AnotaHecho(gDB(), Marca);
            return;
        }
        // Without a mark there is nothing to look up, so a connection lost at the COMMIT is then
        // handled as an ordinary error.
        perdidaEnElCommit = !Marca.Vacia() && database::ConexionPerdidaEnError(gDB());
    }
    // At least one error is present on every path to this point, so Item(0) exists. The first
    // error gives the number the caller receives.
    const long n = errores.Count();
    NumeroError = errores.Item(0).NativeError;
    HayError = true;
    QString mensaje;
    if (perdidaEnElCommit) {
        // The COMMIT's answer may be all the lost connection took: the
        // batch's mark, read on a fresh session, tells.
        const database::Confirmacion c = database::ComprobacionTrasPerdida(gDB(), Marca);
        // The batch was stored after all: the error values set above are taken back and the end is
        // that of a normal COMMIT.
        if (c == database::Confirmacion::Grabada) {
            NumeroError = 0;
            HayError = false;
            database::AnotaHecho(gDB(), Marca);
            return;
        }
        mensaje = database::MensajeTrasPerdida(c, Marca.Que());
        DescripcionError = mensaje;
    } else {
        // With several errors the last one is left out of the message: one error gives 1 line, two
        // give 1, three give 2.
        const long ultimo = n == 1 ? 1 : n - 1;
        for (long i = 0; i < ultimo; ++i)
            mensaje += LineaError(errores.Item(i));
        DescripcionError = mensaje;
        // A silenced error only loses its message box: HayError and NumeroError still report it,
        // the batch is rolled back and the AUX_ERR row is written with an empty description.
        if ((SilenciaDuplicado && NumeroError == adodb::nativeDuplicateKey)
            || (SilenciaRestriccion && NumeroError == adodb::nativeReference)) {
            DescripcionError = errores.Item(0).Description;
            mensaje.clear();
        }
        errores.Clear();
        // The rollback must come before the AUX_ERR row, which goes through the same connection
        // and would otherwise be undone with the batch.
        Envia(QStringLiteral("ROLLBACK TRANSACTION"));
    }
    errores.Clear();
    QString proceso = NombrePrograma();
    GrabaErrorAuxiliar(texto, proceso, NumeroError, mensaje);
    // Shown last, so that no transaction stays open with its locks while the operator reads.
    if (!mensaje.trimmed().isEmpty() && MuestraMensaje)
        platform::ui::MsgBox(mensaje, platform::ui::vbCritical + platform::ui::vbOKOnly,
                             QStringLiteral("Aviso al Operador!"));
}

void gActualizarDatosScript2(QString& SentenciaSQL, bool& HayError, long& NumeroError)
{
    HayError = false;
    SentenciaSQL = TextoLote(SentenciaSQL);
    // Kept apart because SentenciaSQL is overwritten by the closing command, while the error row
    // needs the batch that was sent.
    const QString enviado = SentenciaSQL;
    adodb::Errors& errores = gDB().gCnn.errors();
    errores.Clear();
    Envia(enviado);
    // A failed batch and a failed COMMIT both fall through to the handling below, which reports
    // only the first error.
    if (errores.Count() == 0) {
        SentenciaSQL = QStringLiteral("COMMIT TRANSACTION");
        Envia(SentenciaSQL);
        if (errores.Count() == 0) {
            NumeroError = 0;
            return;
        }
    }
    NumeroError = errores.Item(0).NativeError;
    HayError = true;
    const QString mensaje = LineaError(errores.Item(0));
    errores.Clear();
    SentenciaSQL = QStringLiteral("ROLLBACK TRANSACTION");
    Envia(SentenciaSQL);
    errores.Clear();
    QString proceso = NombrePrograma();
    GrabaErrorAuxiliar(enviado, proceso, NumeroError, mensaje);
    platform::ui::MsgBox(mensaje, platform::ui::vbCritical + platform::ui::vbOKOnly,
                         QStringLiteral("Aviso al Operador!"));
}

void GrabaErrorAuxiliar(const QString& SQL, QString& Proceso, long Numero, const QString& Descripcion)
{
    // The name is also handed back through the caller's variable.
    if (Proceso.isEmpty())
        Proceso = NombrePrograma();
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    try {
        // The query serves to obtain the table's columns; the row it may bring is not changed.
        // AddNew needs an updatable recordset, hence the optimistic lock.
        db.AbrirRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs, &db.gCnn,
                          adodb::adOpenDynamic, adodb::adLockOptimistic, adodb::adOptionUnspecified, true);
        if (rs.State() != adodb::adStateOpen)
            return;
        rs.AddNew();
        rs.SetValue(QStringLiteral("Proceso"), Proceso);
        rs.SetValue(QStringLiteral("Fecha"), FechaHoraSuite(QDateTime::currentDateTime()));
        rs.SetValue(QStringLiteral("Error"), QString::number(Numero));
        rs.SetValue(QStringLiteral("Descripcion"), FuncionesGenerales::AlineaIzquierda(Descripcion, 250));
        rs.SetValue(QStringLiteral("SQL"), SQL);
        rs.SetValue(QStringLiteral("PC"), FuncionesSistema::NombreEquipo());
        rs.SetValue(QStringLiteral("Usuario"), db.gUsuario);
        rs.Update();
        db.CierraRecordset(rs);
    } catch (const std::exception&) {
        // A failed error row is lost without a message.
    }
}

// ---------------------------------------------------------------------------

QString SentenciaAccionComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                                  bool EsAlta, bool EsModificacion, const QString& Origen)
{
    DB_Dll& db = gDB();
    const QString q = QStringLiteral("'");
    // EsAlta wins when both flags are set; with neither, the action is a deletion.
    const QString accion = EsAlta ? QStringLiteral("A") : EsModificacion ? QStringLiteral("M") : QStringLiteral("B");
    // This overwrites the shared list and ArmaInsert then empties it, so a caller must not be
    // halfway through building its own statement there.
    auto& lista = gCamposValores();
    lista = {
        {QStringLiteral("TC"), db.SQLValue(FuncionesGenerales::FormateaClave(TC.trimmed(), 4), q)},
        {QStringLiteral("IdComprobante"), db.SQLValue(IdComprobante, q)},
        // The complement is a number; anything else is written as 0.
        {QStringLiteral("IdComplemento"), QString::number(IdComplemento.trimmed().toLongLong())},
        {QStringLiteral("Tipo_accion"), db.SQLValue(accion, q)},
        {QStringLiteral("FECHAHORA"), adodb::IsoDateLiteral(FechaServidor())},
        {QStringLiteral("Usuario"), db.SQLValue(startup::ctx().gUsuarioLogeado, q)},
        {QStringLiteral("PC"), db.SQLValue(FuncionesSistema::NombreEquipo(), q)},
        {QStringLiteral("SYSTEMUSER"), db.SQLValue(Origen, q)},
    };
    QString texto = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    ArmaInsert(texto, lista, true);
    return texto;
}

// EsBaja is not consulted, since "B" follows from the other two flags being false.
void GrabaAccionComprobante(const QString& TC, const QString& IdComprobante, const QString& IdComplemento,
                            bool EsAlta, bool EsModificacion, bool /*EsBaja*/, const QString& Origen)
{
    try {
        gDB().EjecutaConsultaSQL(SentenciaAccionComprobante(TC, IdComprobante, IdComplemento, EsAlta, EsModificacion, Origen));
    } catch (const std::exception&) {
        // The audit never stops its caller.
    }
}

}  // namespace ModGlobal
