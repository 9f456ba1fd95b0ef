/*
 * Works out the letter, branch and number of a voucher, shows them in the window's boxes and
 * switches those boxes on or off. The letter is settled first, because the receipt book is asked
 * with it; the number then comes from internal branch 9999 or from ast::Numeracion. Only after
 * that are the boxes written, the type's edit permission applied and an empty deposit filled. The
 * blanking of NUMERO for a fiscal printer has to stay after the boxes are written, or the number
 * would come back.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "generation/numeracionventana.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "numbering/numeracion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/campos.h"
#include "platform/ui/operador.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"

#include <QLineEdit>

namespace generation {

using platform::lib::FuncionesGenerales;

namespace {

// Pads to eight digits, so 43 gives "00000043"; a longer number keeps all its digits.
QString OchoNumeracionVentana(qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

// The type is put in capitals before the comparison, so the lists given here must be written in
// capitals.
bool EsNumeracionVentana(const QString& tipo, const QStringList& tipos) { return FuncionesGenerales::EstaEnLista(tipo.toUpper(), tipos); }

}  // namespace

// The boxes are both input and output: CONDICIONIVA, FECHA, IdVendedor and IdDeposito are read
// from them, and the result is written back over what they showed.
void AsignarNumeroComprobante2(DB_Dll& db, platform::ui::ConjuntoCampos& cajas, const VentanaNumerada& ventana,
                               bool Reasignar)
{
    const QString tipo = ventana.TC.trimmed();
    // The letter: the company's and the customer's VAT conditions, or the
    // type's own for the types that carry one.
    const QString ivaCliente = cajas.Texto(QStringLiteral("CONDICIONIVA")).trimmed();
    QString letra = ast::LetraDeVenta(ivaCliente);
    if (EsNumeracionVentana(tipo, {"RM", "NP", "TK", "FP"})) {
        const QString letras = db.DatosTabla(QStringLiteral("V_TA_CPTE"), tipo, QStringLiteral("LETRAS"),
                                             QStringLiteral("CODIGO"), 8, QString(), true)
                                   .trimmed();
        // Of several letters the first is taken, so "AB" gives A; a type with none gets X.
        letra = letras.isEmpty() ? QStringLiteral("X") : letras.left(1);
    }

    // The lambda below reads sucursal by reference at the moment it is called, so the branch must
    // be set before each call.
    QString sucursal, numero;
    // The next number of a branch: the highest id of the branch, any letter.
    const auto proximoDeSucursal = [&] {
        adodb::Recordset rs;
        QString ultimo;
        // The id is the branch in 4 digits, the number in 8 and then the letter. With that fixed
        // width the highest text is also the highest number, whatever its letter.
        db.AbrirRecordset(QStringLiteral("SELECT MAX(IDCOMPROBANTE) AS ULTIMO From V_MV_CPTE WHERE TC = ")
                              + database::Literal(tipo) + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE, 1, 4)= ")
                              + database::Literal(sucursal),
                          rs);
        if (rs.State() == adodb::adStateOpen) {
            // MAX over no rows still returns one row, holding NULL, so the end-of-set test does
            // not tell whether the branch has vouchers; the empty text below does.
            if (!rs.EOF())
                ultimo = FuncionesGenerales::ValorTexto(rs.Value(0L));
            db.CierraRecordset(rs);
        }
        // From "000100000042B" the eight characters after the branch are "00000042", and the
        // result is "00000043".
        return ultimo.isEmpty() ? QStringLiteral("00000001") : OchoNumeracionVentana(ultimo.mid(4, 8).toLongLong() + 1);
    };
    if (EsNumeracionVentana(tipo, {"RM", "FP"}) && ventana.NumeracionInterna) {
        // The branch is set before the number is asked for, and X replaces the letter chosen
        // above. Reasignar plays no part here, since the number is already one past the highest
        // stored.
        sucursal = QStringLiteral("9999");
        letra = QStringLiteral("X");
        numero = proximoDeSucursal();
    } else {
        // The shared receipt book goes only with the global connection, recognised by its address.
        // Another connection works with a local one that starts at 0 and ends with this block.
        int talonarioPropio = 0;
        ast::Numeracion num(db, &db == &gDB() ? ast::gTalonario() : talonarioPropio);
        // The call gets a copy, so tipo stays as chosen for the queries that follow.
        QString t = tipo;
        bool modifica = false;
        num.Obtener_Nro_Comprobante(t, sucursal, numero, letra, modifica, true, cajas.Texto(QStringLiteral("FECHA")),
                                    startup::ctx().gUNegocio);
        // The type is part of the test because another type may hold the same id. If 0001-00000043
        // B is taken and the branch's highest is 00000050, the new number is 00000051, not 44.
        if (Reasignar
            && db.ExisteEnTablaST(QStringLiteral("V_MV_CPTE"), sucursal + numero + letra,
                                  QStringLiteral("IDCOMPROBANTE"), nullptr, 8,
                                  QStringLiteral("IDCOMPROBANTE = ") + database::Literal(sucursal + numero + letra)
                                      + QStringLiteral(" AND TC = ") + database::Literal(tipo)))
            numero = proximoDeSucursal();
    }

    // The boxes show the result; the type says whether it may be edited.
    cajas.SetTexto(QStringLiteral("SUCURSAL"), QStringLiteral("%1").arg(sucursal.trimmed().toLongLong(), 4, 10, QLatin1Char('0')));
    // The text goes through a number, so any padding it had is normalised; an empty one shows as
    // "00000000".
    cajas.SetTexto(QStringLiteral("NUMERO"), OchoNumeracionVentana(numero.trimmed().toLongLong()));
    cajas.SetTexto(QStringLiteral("LETRA"), letra.trimmed());
    // Stays false when the type is not found, so the three boxes are then switched off as well as
    // the message shown.
    bool editable = false;
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT MODIFICANUMERACION FROM V_TA_CPTE WHERE CODIGO = ") + database::Literal(tipo),
                      rs);
    if (rs.State() == adodb::adStateOpen && !rs.EOF())
        editable = rs.Value(0L).toBool();
    else
        platform::ui::MsgBox(QStringLiteral("Error Grabe, el comprobante seleccionado es inexistente"),
                             platform::ui::vbOKOnly);
    // Tested apart from the branch above because a recordset without rows is open too and must
    // also be closed.
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    for (const char* campo : {"SUCURSAL", "NUMERO", "LETRA"})
        if (QLineEdit* caja = cajas.Caja(QString::fromLatin1(campo)))
            caja->setEnabled(editable);

    // An empty deposit: the type's, else the default; then the seller's.
    if (!ventana.Revalidando && cajas.Texto(QStringLiteral("IdDeposito")).trimmed().isEmpty()) {
        // Reached only with the box empty, so a deposit already entered is kept. The seller's is
        // looked up only when both the type and the configuration give none: with a default of "1"
        // and a blank type, the result is "1" and the seller is not consulted.
        const QString porDefecto = ModGlobal::Cfg(QStringLiteral("DEPOSITODEFAULT")).trimmed();
        QString deposito = db.DatosTabla(QStringLiteral("V_TA_CPTE"), tipo, QStringLiteral("DEPOSITODEFAULT"),
                                         QStringLiteral("Codigo"), 8, QString(), true)
                               .trimmed();
        if (deposito.isEmpty())
            deposito = porDefecto;
        if (deposito.isEmpty()) {
            deposito = db.DatosTabla(QStringLiteral("V_TA_VENDEDORES"), cajas.Texto(QStringLiteral("IdVendedor")),
                                     QStringLiteral("IdDeposito"), QStringLiteral("IdVendedor"), 8, QString(), true)
                           .trimmed();
            if (deposito.isEmpty())
                deposito = porDefecto;
        }
        cajas.SetTexto(QStringLiteral("IdDeposito"), deposito);
    }

    // The fiscal printer of a fiscal program gives the number of its own
    // vouchers.
    if (ModGlobal::NombrePrograma().startsWith(QLatin1String("FS"), Qt::CaseInsensitive)
        && EsNumeracionVentana(tipo, {"FC", "FC-C", "FC-R", "TK", "TKFC", "NC"}) && ventana.FiscalRespondio)
        cajas.SetTexto(QStringLiteral("NUMERO"), QString());
}

}  // namespace generation
