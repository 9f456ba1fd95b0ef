// Fixture vouchers for the drill-down pages and windows: a sale with its
// lines, task, note, discounts, applications and history; a receipt that
// settles it, with its entry; a purchase order of two suppliers with a
// reception; the sale's accounting entry. Written on a fresh schema.
#pragma once

#include "startup/startup_fixture.h"

#include "platform/lib/importe.h"

#include <QFile>
#include <QLocale>

namespace drilldowntest {

// Gives derived tests a database already filled with linked vouchers. SetUp writes the rows, using
// Aplica, Accion, Asiento and Compra for the repeated kinds, while Lee and Ruta help with files in
// the temporary folder. The helpers paste their arguments into the SQL text as they come, so an
// argument must not contain a single quote.
class Fixture : public startuptest::BaseConFixture {
protected:
    void SetUp() override
    {
        startuptest::BaseConFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the inserts would go on against a database that may not be ready.
        if (HasFatalFailure())
            return;
        // Fixes the regional settings to Argentine Spanish instead of leaving them to the machine
        // that runs the tests.
        platform::lib::Regional::EstableceLocale(QLocale(QLocale::Spanish, QLocale::Argentina));
        // The name holds <, > and &, which have a meaning in HTML, and the sale below has a
        // customer name with tags and a comment in double quotes. A page that writes them
        // unescaped therefore gives a different text.
        Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES "
                "('NOMBRE', 'Hotel <Demo> & Cia', 'DATOS')");
        // Codes of this kind are padded on the left to four characters. The vouchers, entries and
        // stock lines repeat the same three spaces before the 1; without them the codes would not
        // be equal.
        Ejecuta("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   "
                "1', 'Casa central')");
        Ejecuta("INSERT INTO V_TA_CPTE (CODIGO, DESCRIPCION, SISTEMA) VALUES "
                "('FC', 'Factura', 'VENTAS')");
        Ejecuta("INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, "
                "DESCRIPCION) VALUES ('FC', 'VENTAS', 1, 'FACTURA')");
        Ejecuta("INSERT INTO MA_CUENTASADIC (CODIGO, CONTACTO) VALUES ('1001', 'Ana')");
        // The sale FC 0001 00001234 A, complement 0, of account 1001.
        Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                "SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
                "DOMICILIO, LOCALIDAD, CODIGOPOSTAL, TELEFONO, COMENTARIOS, "
                "OBSERVACIONES, MATRICULA, UNEGOCIO, IMPORTE, "
                "IMPORTE_S_IVA, PORCDESCUENTO1, IMPDESCUENTO1, PORCDESCUENTO2, "
                "IMPDESCUENTO2, ALICIVA, IMPORTEIVA, ALICIVA3, "
                "IMPIVA3, FECHAESTINICIO) VALUES ('FC', '000100001234A', 0, "
                "'0001', '00001234', 'A', '2026-03-15 00:00:00', "
                "'1001', 'Ana <b>Lopez</b>', 'Calle 1', 'Rosario', '2000', '555', "
                "'Sin \"comentarios\"', 'Obs', 'AB123', "
                "'   1', 1500, 1239.67, 10, 15, 0, 0, 21, 260.33, 10.5, 0, "
                "'2026-03-14 10:30:00')");
        // The item code and description carry spaces around them, so output that trims differs
        // from output that does not. The total is 2 units at 12.5, 25.
        Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                "SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
                "CANTIDAD, IMPORTE, IMPORTEDTO, TOTAL) VALUES ('FC', '000100001234A', "
                "0, 1, '  BAR001 ', ' Cafe ', 'UN', 2, 12.5, 0, 25)");
        // A line of another complement of the same voucher does not show.
        Ejecuta("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                "SECUENCIA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
                "CANTIDAD, IMPORTE, TOTAL) VALUES ('FC', '000100001234A', 1, 1, "
                "'OTRO', 'Ajeno', 'UN', 1, 1, 1)");
        // The total of 150 agrees with a rate of 100 only when the 90 is taken as minutes: one and
        // a half hours.
        Ejecuta("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                "IDTAREA, DESCRIPCION, HORAS, VALORHORA, TOTAL) "
                "VALUES ('FC', '000100001234A', 0, ' T1 ', 'Limpieza', 90, 100, 150)");
        Ejecuta("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                "TIPO_OBS, OBSERVACION, IMPORTE) VALUES "
                "('FC', '000100001234A', 0, 'XX', 'Nota', 3)");
        // The receipt CB 0001 00000012 X settles the sale; the sale applies a
        // pro-forma.
        Ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                "SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, NOMBRE, "
                "UNEGOCIO, IMPORTE, COMENTARIOS) VALUES ('CB', '000100000012X', 0, "
                "'0001', '00000012', 'X', "
                "'2026-03-16 00:00:00', '1001', 'Ana', '   1', 1500, 'Pago')");
        Aplica("CB", "000100000012X", "FC", "000100001234A", "1001", "1500");
        // The voucher on the applied side, FP, gets no header row in this SetUp, so the link leads
        // to a voucher that is not found among these rows.
        Aplica("FC", "000100001234A", "FP", "999900000006X", "1001", "1500");
        // History: the sale's own complement, another complement, another voucher.
        Accion("FC", "000100001234A", 0, "A", "alta");
        // This code is lowercase, unlike the other actions, and the next one uses X; readers of
        // the history meet both forms.
        Accion("FC", "000100001234A", 0, "m", "cambio");
        Accion("FC", "000100001234A", 0, "X", "otra");
        Accion("FC", "000100001234A", 1, "B", "ajena");
        // The sale's entry (month 3, number 125) and the receipt's.
        Asiento("FC", "0001", "00001234", "A", "1001", 125, "1001", "D", "1500");
        // The three lines of entry 125 balance: the debit of 1500 equals credits of 1239.67 and
        // 260.33, the net and tax amounts of the sale. Changing one amount means changing the
        // others.
        Asiento("FC", "0001", "00001234", "A", "1001", 125, "4100", "H", "1239.67");
        Asiento("FC", "0001", "00001234", "A", "1001", 125, "2100", "H", "260.33");
        Asiento("CB", "0001", "00000012", "X", "1001", 126, "1001", "H", "1500");
        Asiento("CB", "0001", "00000012", "X", "1001", 126, "1100", "D", "1500");
        // Of the accounts used in the entries, only 1100 gets a description here.
        Ejecuta("INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('1100', 'Caja')");
        // A purchase order OC 0001 00000077 A of two suppliers, received by IR 0001
        // 00000012 X.
        Compra("OC", "000100000077A", "2001", 0, "Proveedor Uno");
        // Both suppliers share the order's number and differ in complement and account, so a query
        // by number alone returns two headers. The history rows that follow also differ by
        // complement.
        Compra("OC", "000100000077A", "2002", 1, "Proveedor Dos");
        Accion("OC", "000100000077A", 0, "A", "de uno");
        Accion("OC", "000100000077A", 1, "A", "de dos");
        Ejecuta("INSERT INTO V_TA_DEPOSITO (IdDeposito, Descripcion) VALUES ('   "
                "1', 'Deposito central')");
        // Each pass writes one reception line, ART1 and then ART2, because arg fills every %1 with
        // the same number. The origin columns lead back to the order. The reception has the same
        // number as receipt CB, so only the voucher type tells them apart.
        for (int s = 1; s <= 2; ++s)
            Ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, "
                                   "SECUENCIA, FECHA, UNEGOCIO, IDDEPOSITO, "
                                   "IDARTICULO, DESCRIPCION, IDUNIDAD, CANTIDAD, PRECIOVENTA, "
                                   "TC_ORIGEN, IDCOMPROBANTE_ORIGEN) "
                                   "VALUES ('IR', '000100000012X', 0, %1, '2026-03-17 "
                                   "00:00:00', '   1', '   1', 'ART%1', "
                                   "'Articulo %1', 'UN', 3, 7.25, 'OC', '000100000077A')")
                        .arg(s));
    }

    // Records that the first voucher, tc and id, is applied to the second, tco and ido. Swapping
    // the pairs compiles but reverses the link.
    void Aplica(
        const char* tc, const char* id, const char* tco, const char* ido, const char* cuenta, const char* importe)
    {
        // Identifiers must have 13 characters, as they are cut by position: 000100001234A gives
        // branch 0001, number 00001234 and letter A.
        const QString a = QString::fromLatin1(id), o = QString::fromLatin1(ido);
        Ejecuta(QStringLiteral("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, "
                               "LETRA, IDCOMPROBANTE, TCO_ORIGEN, "
                               "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, "
                               "IDCOMPROBANTE_ORIGEN, CUENTA, IMPORTE) VALUES "
                               "('%1', '%2', '%3', '%4', '%5', '%6', '%7', '%8', "
                               "'%9', '%10', '%11', %12)")
                    .arg(tc, a.left(4), a.mid(4, 8), a.right(1), a, tco, o.left(4), o.mid(4, 8), o.right(1))
                    .arg(o, cuenta, importe));
    }
    // The comment text is stored in SYSTEMUSER. All actions share one fixed time, so FECHAHORA
    // cannot tell which came first.
    void Accion(const char* tc, const char* id, int complemento, const char* tipo, const char* comentario)
    {
        // Each arg call fills the lowest markers still open, so the calls must follow the marker
        // numbers; the integer needs a call of its own between the text ones.
        Ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, "
                               "IDCOMPLEMENTO, TIPO_ACCION, FECHAHORA, USUARIO, "
                               "PC, SYSTEMUSER) VALUES ('%1', '%2', %3, '%4', "
                               "'2026-03-15 09:05:00', 'admin', 'PC1', '%5')")
                    .arg(tc, id)
                    .arg(complemento)
                    .arg(tipo, comentario));
    }
    // Writes one line of an entry: cab is the voucher's account and cuenta the line's own. Month 3
    // and the padded type VTA are fixed, for the receipt's lines too.
    void Asiento(const char* tc, const char* s, const char* n, const char* l, const char* cab, int numero,
        const char* cuenta, const char* dh, const char* importe)
    {
        Ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (FECHA, MES_OPERATIVO, "
                               "[NUMERO ASIENTO], TIPO_REG, TC, SUCURSAL, NUMERO, "
                               "LETRA, CUENTA, CABCUENTA, [DEBE-HABER], IMPORTE, "
                               "DETALLE, UNEGOCIO) VALUES "
                               "('2026-03-15 00:00:00', '3', %1, 'VTA ', '%2', "
                               "'%3', '%4', '%5', '%6', '%7', '%8', %9, "
                               "'Concepto', '   1')")
                    .arg(numero)
                    .arg(tc, s, n, l, cuenta, cab, dh, importe));
    }
    // Writes a header and a single line for one supplier, both for 99. The same complement and
    // account must go into both rows, as they are what separates the suppliers of one order.
    void Compra(const char* tc, const char* id, const char* cuenta, int complemento, const char* nombre)
    {
        const QString a = QString::fromLatin1(id);
        Ejecuta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, "
                               "IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, "
                               "NOMBRE, UNEGOCIO, IMPORTE) VALUES ('%1', '%2', %3, "
                               "'%4', '%5', '%6', '2026-03-10 00:00:00', "
                               "'%7', '%8', '   1', 99)")
                    .arg(tc, a)
                    .arg(complemento)
                    .arg(a.left(4), a.mid(4, 8), a.right(1), cuenta, nombre));
        // The markers are numbered afresh: here %4 is the account and is used twice, so supplier
        // 2001 gets article ART-2001.
        Ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, "
                               "IDCOMPLEMENTO, CUENTA, IDARTICULO, DESCRIPCION, "
                               "IDUNIDAD, CANTIDAD, IMPORTE, TOTAL) VALUES ('%1', "
                               "'%2', %3, '%4', 'ART-%4', 'Linea de %5', "
                               "'UN', 1, 99, 99)")
                    .arg(tc, a)
                    .arg(complemento)
                    .arg(cuenta, nombre));
    }

    // Returns a null text when the file cannot be opened, so a missing file looks like an empty
    // one to isEmpty. Each byte becomes one character, so a UTF-8 accent would come back as two.
    static QString Lee(const QString& ruta)
    {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(f.readAll());
    }
    // Only composes a path inside the temporary folder; it neither creates the file nor checks
    // that it exists.
    QString Ruta(const char* archivo) const
    {
        return temporal.path() + QLatin1Char('/') + QString::fromLatin1(archivo);
    }
};

}  // namespace drilldowntest
