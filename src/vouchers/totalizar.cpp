// clsTotales::Totalizar: the voucher's totals from its line grids, and the
// exchange of those totals with the totals and payment window.
#include "vouchers/clstotales.h"

#include <cstdio>
#undef EOF
#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/grilla.h"
#include "startup/contexto.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "vouchers/columnas.h"
#include "vouchers/formatoimporte.h"
#include "vouchers/grillas.h"
#include "vouchers/pasos.h"
#include "vouchers/valores.h"

#include <QCoreApplication>
#include <cmath>

namespace vouchers {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using platform::ui::Grilla;

namespace {

QString Celda(const Grilla* g, int fila, int col) { return g->TextMatrix(fila, col); }
Importe ImporteCelda(const Grilla* g, int fila, int col)
{
    if (g->ValorEn(fila, col))
        return vouchers::ImporteCelda(*g, fila, col);  // a figure kept as a number
    return FuncionesGenerales::TextoAImporte(Celda(g, fila, col).trimmed());
}
double NumeroCelda(const Grilla* g, int fila, int col)
{
    if (g->ValorEn(fila, col))
        return vouchers::NumeroCelda(*g, fila, col);
    return FuncionesGenerales::TextoADoble(Celda(g, fila, col).trimmed());
}

// An amount rounded as it is shown: laid out with `decimales` and read back.
Importe Redondea(Importe importe, int decimales)
{
    return FuncionesGenerales::TextoAImporte(Formato(importe, decimales));
}
Importe RedondeaTexto(const QString& texto, int decimales)
{
    return FuncionesGenerales::TextoAImporte(Formato(texto.trimmed(), decimales));
}
// A VAT rate as the window shows it (single precision, configured decimals).
QString TextoTasa(float tasa) { return Formato(Importe::DeDouble(static_cast<double>(tasa)), ModGlobal::DecimalesConfigurados); }

// A branch or point of sale written with four digits when it is a number.
QString CuatroDigitos(const QString& texto)
{
    bool ok = false;
    const long long n = texto.trimmed().toLongLong(&ok);
    return ok ? QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')) : texto;
}

struct Tasas {
    float tasa[3] = {0, 0, 0};
    Importe iva[3];
    Importe neto[3];

    // Puts a line's VAT and net in the slot of its rate, taking a free slot
    // for a new rate. With three rates taken, a further rate goes into the
    // last slot, so that the slots still add up to the voucher's VAT.
    void Asigna(float t, Importe ivaLinea, Importe netoLinea)
    {
        if (t != 0) {
            if (tasa[0] == 0)
                tasa[0] = t;
            else if (tasa[1] == 0) {
                if (t != tasa[0])
                    tasa[1] = t;
            } else if (tasa[2] == 0) {
                if (t != tasa[0] && t != tasa[1])
                    tasa[2] = t;
            }
        }
        int s = 0;
        while (s < 3 && tasa[s] != t)
            ++s;
        if (s == 3) {
            if (t == 0 || tasa[2] == 0)
                return;
            s = 2;
        }
        iva[s] += ivaLinea;
        neto[s] += netoLinea;
    }
};

// The working totals of one call.
struct Acumulados {
    Importe parcial, gravado, noGravado, iva, ivaRec, internos, itc, percIVA, percIB;
    Importe subtotal[3];      // services, articles, other concepts
    Importe ivaGrilla[3], gravadoGrilla[3], noGravadoGrilla[3];
    Tasas tasas;
    bool diferencial = false;
};
enum { Servicios = 0, Articulos = 1, Otros = 2 };

bool HayFila(const adodb::Recordset& rs) { return rs.State() == adodb::adStateOpen && !rs.EOF(); }

}  // namespace

Importe clsTotales::ObtieneImporte(const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3,
                                   const QString& CondivaCliente, const QString& letra, const QString& IDPercIB,
                                   const QString& IDPercIVA, bool ExIvaServicios, bool ExIvaArticulos,
                                   bool ExIvaOtros)
{
    Totalizar(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, CondivaCliente, letra, ExIvaServicios, ExIvaArticulos,
              ExIvaOtros, false, QStringLiteral("NOENVIADO"), QString(), true, IDPercIB, IDPercIVA, false, QString(),
              QString(), false);
    return mTotal;
}

void clsTotales::Totalizar(const Grilla* MSFlexGrid1, const Grilla* MSFlexGrid2, const Grilla* MSFlexGrid3,
                           const QString& CondivaCliente, const QString& letra, bool ExIvaServicios,
                           bool ExIvaArticulos, bool ExIvaOtros, bool MuestraFormTotales, const QString& Proveedor,
                           const QString& CondicionCpra, bool SoloTotalizar, const QString& IDPercIB,
                           const QString& IDPercIVA, bool Totalmanual, const QString& TcCtrol,
                           const QString& Sucursal, bool TotalizaTarjeta)
{
    Pasos p(QStringLiteral("Totalizar"), Pasos::Dialogo::Biblioteca);
    const startup::Contexto& c = startup::ctx();
    const int D = ModGlobal::DecimalesConfigurados;
    Acumulados a;

    mTotalM3 = mTotalBL = mTotalKG = Importe();
    mPorcentajeRetGan = mPorcentajeRetIB = mPorcentajeRetIVA = Importe();
    mImprimirRecibo = false;
    if (MuestraFormTotales)
        mTienePagos = false;
    // The surcharge VAT of every line reads the customer's condition from the window.
    Ventana().pCondicionIVA = CondivaCliente;

    // Services: amount per hour times the time of the task.
    for (int f = 1; MSFlexGrid1 && f < MSFlexGrid1->Rows(); ++f) {
        QCoreApplication::processEvents();
        if (!p.Corre([&] {
                const Grilla* g = MSFlexGrid1;
                if (Celda(g, f, ColSrv::Codigo).trimmed().isEmpty())
                    return;
                const double tasaLinea = NumeroCelda(g, f, ColSrv::AuxTasaIVA);
                const double tasa = tasaLinea != 0 ? tasaLinea : gAlicIVA;
                const Importe importe = ImporteCelda(g, f, ColSrv::ImporteSinIVA);
                const double minutos = ModGlobal::HoraAMinutos(Celda(g, f, ColSrv::Cantidad), QStringLiteral("HHHH"),
                                                               QStringLiteral("MM"), true);
                const Importe valor = Importe::DeDouble(importe.ADouble() * minutos / 60.0);
                a.parcial += valor;
                a.subtotal[Servicios] += valor;
                const bool exento = Celda(g, f, ColSrv::AuxEsExento).trimmed() == QLatin1String("1") || ExIvaServicios;
                Importe ivaLinea, netoLinea;
                if (exento) {
                    a.noGravado += valor;
                    a.noGravadoGrilla[Servicios] += valor;
                } else {
                    netoLinea = valor;
                    a.gravado += valor;
                    a.gravadoGrilla[Servicios] += valor;
                    // A task without time bears no VAT.
                    if (minutos > 0 && importe > Importe()) {
                        ivaLinea = Importe::DeDouble(ImporteIVA(importe, tasa) / 60.0 * minutos);
                        a.iva += ivaLinea;
                        a.ivaGrilla[Servicios] += ivaLinea;
                        a.ivaRec += Importe::DeDouble(
                            ImporteIVAREC(importe, Importe::DeDouble(tasa / 2.0)).ADouble() / 60.0 * minutos);
                    }
                }
                if (tasaLinea != 0) {
                    a.diferencial = true;
                    if (!exento)
                        a.tasas.Asigna(static_cast<float>(tasaLinea), ivaLinea, netoLinea);
                } else if (ivaLinea > Importe() && !exento) {
                    a.tasas.Asigna(static_cast<float>(gAlicIVA), ivaLinea, netoLinea);
                }
            }))
            return;
    }

    // Articles.
    if (MSFlexGrid2) {
        const bool conIvaSinDto = LineaConIvaIncluido(letra);
        mTotalBL = mTotalM3 = mTotalKG = Importe();
        const QString m3 = c.gUnidadMedidaM3.trimmed(), bl = c.gUnidadMedidaBL.trimmed(),
                      kg = c.gUnidadMedidaKG.trimmed();
        for (int f = 1; f < MSFlexGrid2->Rows(); ++f) {
            if (!p.Corre([&] {
                    const Grilla* g = MSFlexGrid2;
                    const bool exento = ModGlobal::NumeroInicial(Celda(g, f, ColArt::AuxEsExento).trimmed()) != 0
                                        || ExIvaArticulos;
                    if (Celda(g, f, ColArt::Codigo).trimmed().isEmpty())
                        return;
                    if (!m3.isEmpty())
                        mTotalM3 += ImporteCelda(g, f, ColArt::CantidadM3);
                    if (!bl.isEmpty()) {
                        const Importe bultos = ImporteCelda(g, f, ColArt::CantidadBultos);
                        mTotalBL += !bultos.EsCero() ? bultos : ImporteCelda(g, f, ColArt::Cantidad);
                    } else {
                        mTotalBL += ImporteCelda(g, f, ColArt::Cantidad);
                    }
                    if (!kg.isEmpty())
                        mTotalKG += ImporteCelda(g, f, ColArt::CantidadKG);

                    const Importe neto =
                        ImporteMenosPorcDto(ImporteCelda(g, f, ColArt::AuxPrecioSinIVA), NumeroCelda(g, f, ColArt::PorcDto));
                    const double cantidad = ImporteCelda(g, f, ColArt::Cantidad).ADouble();
                    const Importe impuestos = ImporteCelda(g, f, ColArt::Impuestos);
                    const double tasa = NumeroCelda(g, f, ColArt::AuxTasaIVA);
                    Importe ivaLinea, netoLinea;
                    if (!exento) {
                        const Importe conIva = ImporteCelda(g, f, ColArt::AuxPrecioConIVA);
                        // A line shown with VAT keeps its undiscounted price with VAT;
                        // its discount with VAT is taken off here.
                        const Importe dtoConIva = conIvaSinDto ? ImporteCelda(g, f, ColArt::AuxImporteDescuentoArticulo)
                                                               : Importe();
                        ivaLinea = conIva.EsCero()
                                       ? Importe::DeDouble(ImporteIVA(neto, tasa) * cantidad)
                                       : Importe::DeDouble((conIva - neto).ADouble() * cantidad) - dtoConIva;
                        a.iva += ivaLinea;
                        a.ivaGrilla[Articulos] += ivaLinea;
                        a.ivaRec += Importe::DeDouble(ImporteIVAREC(neto, Importe::DeDouble(tasa / 2.0)).ADouble() * cantidad);
                    }
                    const Importe netoTotal = Importe::DeDouble(neto.ADouble() * cantidad);
                    a.parcial += netoTotal;
                    a.subtotal[Articulos] += netoTotal;
                    a.internos += Importe::DeDouble(impuestos.ADouble() * cantidad);
                    a.itc += Importe::DeDouble(ImporteCelda(g, f, ColArt::ITC).ADouble() * cantidad);
                    if (!exento) {
                        netoLinea = netoTotal;
                        a.gravado += netoTotal;
                        a.gravadoGrilla[Articulos] += netoTotal;
                    } else {
                        a.noGravado += netoTotal;
                        a.noGravadoGrilla[Articulos] += netoTotal;
                    }
                    if (tasa != 0 && !ivaLinea.EsCero()) {
                        a.diferencial = true;
                        if (!exento)
                            a.tasas.Asigna(static_cast<float>(tasa), ivaLinea, netoLinea);
                    } else if (ivaLinea > Importe() && !exento) {
                        a.tasas.Asigna(static_cast<float>(gAlicIVA), ivaLinea, netoLinea);
                    }
                }))
                return;
        }
    }

    // Other concepts; "RB" and "RI" rows are perceptions already charged.
    for (int f = 1; MSFlexGrid3 && f < MSFlexGrid3->Rows(); ++f) {
        if (!p.Corre([&] {
                const Grilla* g = MSFlexGrid3;
                if (Celda(g, f, ColOC::Detalle).trimmed().isEmpty())
                    return;
                const QString codigo = Celda(g, f, ColOC::Codigo);
                const Importe importe = ImporteCelda(g, f, ColOC::ImporteSinIva);
                if (Igual(codigo, "RB")) {
                    a.percIB += importe;
                    return;
                }
                if (Igual(codigo, "RI")) {
                    a.percIVA += importe;
                    return;
                }
                a.subtotal[Otros] += importe;
                a.parcial += importe;
                Importe ivaLinea, netoLinea;
                if (ExIvaOtros || Celda(g, f, ColOC::Exento) == QLatin1String("-1")) {
                    a.noGravado += importe;
                    a.noGravadoGrilla[Otros] += importe;
                } else {
                    netoLinea = importe;
                    a.gravado += importe;
                    a.gravadoGrilla[Otros] += importe;
                    ivaLinea = Importe::DeDouble(ImporteIVA(importe, 0));
                    a.iva += ivaLinea;
                    a.ivaGrilla[Otros] += ivaLinea;
                    a.ivaRec += ImporteIVAREC(importe, Importe());
                }
                const double tasa = NumeroCelda(g, f, ColOC::Exento);
                if (tasa != 0 && !ivaLinea.EsCero()) {
                    a.diferencial = true;
                    if (!ExIvaOtros)
                        a.tasas.Asigna(static_cast<float>(tasa), ivaLinea, netoLinea);
                } else if (!ExIvaOtros && !ivaLinea.EsCero()) {
                    a.tasas.Asigna(static_cast<float>(gAlicIVA), ivaLinea, netoLinea);
                }
            }))
            return;
    }

    // Perceptions.
    if (!p.Corre([&] {
            const Importe total = a.iva + a.ivaRec + a.gravado + a.noGravado + a.internos + a.itc;
            mTotal = total;
            if (mEsProveedores)
                return;
            // Under final prices the perception is carved out of what the
            // customer pays for the taxed lines: untaxed lines and surcharge
            // VAT are not part of that base.
            const Importe base = total - a.noGravado - a.ivaRec;
            const Importe I = a.internos + a.itc;
            const double r = gAlicIVA / 100.0;
            auto desglosa = [&](Importe x) {
                a.subtotal[Articulos] = a.parcial = a.gravado = x;
                a.iva = Importe::DeDouble(x.ADouble() * (1.0 + r)) - x;
                a.tasas.iva[0] = a.iva;
                a.tasas.neto[0] = x;
            };
            auto desglosaConInternos = [&](double q) {
                Importe x = Importe::DeDouble((base - I.Por(1.0 + q)).ADouble());
                x = Importe::DeDouble(x.ADouble() / (1.0 + q + r));
                desglosa(x);
                return Importe::DeDouble((x + I).ADouble() * q);
            };
            auto abre = [&](adodb::Recordset& rs, const QString& id) {
                DB_Dll& db = gDB();
                db.AbrirRecordset(QStringLiteral("Select * from V_Ta_Percepcion  with(nolock)  where IdPercepcion = ")
                                      + db.SQLValue(FuncionesGenerales::FormateaClave(id.trimmed(), 4), QStringLiteral("'")),
                                  rs);
            };
            auto cierra = [](adodb::Recordset& rs) {
                if (rs.State() == adodb::adStateOpen)
                    gDB().CierraRecordset(rs);
            };
            Importe minimo;
            if (!IDPercIVA.trimmed().isEmpty()) {
                adodb::Recordset rs;
                abre(rs, IDPercIVA);
                const bool hay = HayFila(rs);
                double pIVA = 0;
                if (hay) {
                    pIVA = NumeroDeValor(rs.Value(QStringLiteral("Percepcion")));
                    if (pIVA > 0) {
                        minimo = ImporteDeValor(rs.Value(QStringLiteral("MinimoNoImponible")));
                        a.percIVA += Importe::DeDouble((a.gravado + I).ADouble() * pIVA / 100.0);
                    }
                }
                if (std::abs(a.gravado.ADouble()) <= std::abs(minimo.ADouble())) {
                    a.percIVA = Importe();
                } else if (hay) {
                    // An id that names no perception computes none.
                    mPorcentajeRetIVA = Importe::DeDouble(pIVA);
                    if (PreciosFinales())
                        a.percIVA = desglosaConInternos(pIVA / 100.0);
                }
                cierra(rs);
            }
            if (!IDPercIB.trimmed().isEmpty()) {
                adodb::Recordset rs;
                abre(rs, IDPercIB);
                const bool hay = HayFila(rs);
                double g = 0;
                if (hay) {
                    g = ImporteDeValor(rs.Value(QStringLiteral("Percepcion"))).ADouble();
                    if (g > 0) {
                        minimo = ImporteDeValor(rs.Value(QStringLiteral("MinimoNoImponible")));
                        a.percIB += Importe::DeDouble((a.gravado + I).ADouble() * g / 100.0);
                    }
                }
                if (std::abs(a.gravado.ADouble()) <= minimo.ADouble()) {
                    a.percIB = Importe();
                } else if (hay) {
                    mPorcentajeRetIB = Importe::DeDouble(g);
                    if (PreciosFinales()) {
                        const QString puntoVenta = ModGlobal::Cfg(QStringLiteral("PuntoVentaRentas"));
                        if (CuatroDigitos(Sucursal).compare(CuatroDigitos(puntoVenta), Qt::CaseInsensitive) != 0) {
                            const Importe x = Importe::DeDouble((base - I).ADouble() / (g / 100.0 + 1.0 + r));
                            desglosa(x);
                            a.percIB = Importe::DeDouble(x.ADouble() * g / 100.0);
                        } else {
                            a.percIB = desglosaConInternos(g / 100.0);
                        }
                    }
                }
                cierra(rs);
            }
            a.percIVA = Redondea(a.percIVA, D);
            a.percIB = Redondea(a.percIB, D);
        }))
        return;

    auto resultadosSilenciosos = [&] {
        mTotal = Redondea(a.iva + a.ivaRec + a.gravado + a.noGravado + a.percIB + a.percIVA + a.internos + a.itc, D);
        mServiciosSinIVA = Redondea(a.subtotal[Servicios], D);
        mRepuestosSinIVA = Redondea(a.subtotal[Articulos], D);
        mOtrosSinIVA = Redondea(a.subtotal[Otros], D);
        mAlicIVA = TextoTasa(a.tasas.tasa[0]);
        mTotalDebitos = mTotal;
        // The parts of that total, so that a voucher saved from them adds up.
        mSubtotal = Redondea(a.parcial, D);
        mNetoGravado = Redondea(a.gravado, D);
        mNetoNoGravado = Redondea(a.noGravado, D);
        mImporteIVA = Redondea(a.tasas.iva[0], D);
        mAlicIVA2 = TextoTasa(a.tasas.tasa[1]);
        mImporteIVA2 = Redondea(a.tasas.iva[1], D);
        mAlicIVA3 = TextoTasa(a.tasas.tasa[2]);
        mImporteIVA3 = Redondea(a.tasas.iva[2], D);
        mImporteIVARec = Redondea(a.ivaRec, D);
        mImpuestoInterno = Redondea(a.internos, D);
        mImpuestoITC = Redondea(a.itc, D);
        mPercepcionIVA = a.percIVA;
        mPercepcionIBrutos = a.percIB;
    };
    if (SoloTotalizar) {
        p.Corre(resultadosSilenciosos);
        return;
    }
    if (TotalizaTarjeta && !p.Corre([&] {
            resultadosSilenciosos();
            mTotalCobrarComanda = mTotal;
        }))
        return;

    // --- the exchange with the totals window -----------------------------------
    const int d = Igual(letra, "B") ? 4 : D;
    VentanaTotales& w = Ventana();

    bool condicionesProveedor = false;
    if (!p.Corre([&] {
            if (!mEsProveedores || !UsaMultiplesDescuentosCompras() || Igual(Proveedor, "NOENVIADO")
                || CondicionCpra.trimmed().isEmpty())
                return;
            DB_Dll& db = gDB();
            adodb::Recordset rs;
            db.AbrirRecordset(QStringLiteral("SELECT * FROM C_PROVEEDORES_CCOMPRA  with(nolock)  WHERE IDPROVEEDOR = ")
                                  + db.SQLValue(Proveedor, QStringLiteral("'")) + QStringLiteral(" AND IDCOND_CPRA_VTA = ")
                                  + db.SQLValue(FuncionesGenerales::FormateaClave(CondicionCpra, 4), QStringLiteral("'")),
                              rs);
            if (HayFila(rs)) {
                double* m[5] = {&MPorcMDescuento1, &MPorcMDescuento2, &MPorcMDescuento3, &MPorcMDescuento4,
                                &MPorcMDescuento5};
                for (int i = 0; i < 5; ++i)
                    *m[i] = ImporteDeValor(rs.Value(QStringLiteral("PorDto%1").arg(i + 1))).ADouble();
            }
            if (rs.State() == adodb::adStateOpen)
                db.CierraRecordset(rs);
            condicionesProveedor = true;
        }))
        return;

    if (!p.Corre([&] {
            w.pTotalManual = Totalmanual;
            w.pParcial = Redondea(a.parcial, d);
            w.pImpuestoInterno = Redondea(a.internos, d);
            w.pimpuestoITC = Redondea(a.itc, d);
            w.pNetoGravado = Redondea(a.gravado, d);
            w.pNetoGravado1 = Redondea(a.tasas.neto[0], d);
            w.pNetoGravado2 = Redondea(a.tasas.neto[1], d);
            w.pNetoGravado3 = Redondea(a.tasas.neto[2], d);
            w.pNetoNoGravado = Redondea(a.noGravado, d);
            w.pCondicionIVA = CondivaCliente;
            w.pAlicIVA = TextoTasa(a.tasas.tasa[0]);
            w.pImporteIVA = Redondea(a.tasas.iva[0], d);
            w.pImporteIVARec = Redondea(a.ivaRec, d);
            w.pAlicIVA2 = TextoTasa(a.tasas.tasa[1]);
            w.pImporteIVA2 = Redondea(a.tasas.iva[1], d);
            w.pAlicIVA3 = TextoTasa(a.tasas.tasa[2]);
            w.pImporteIVA3 = Redondea(a.tasas.iva[2], d);
            w.pImporteFCAnticipo = Redondea(mImporteFCAnticipo, D);
            w.pDescuento = Redondea(Importe::DeDouble(mDescuento), d).ADouble();
            w.pDescuento1 = Redondea(Importe::DeDouble(mDescuento1), d).ADouble();
            w.pDescuento2 = Redondea(Importe::DeDouble(mDescuento2), d).ADouble();
            w.pDescuento3 = Redondea(Importe::DeDouble(mDescuento3), d).ADouble();
            w.pServiciosSinIVA = Redondea(a.subtotal[Servicios], D);
            w.pRepuestosSinIVA = Redondea(a.subtotal[Articulos], D);
            w.pOtrosSinIVA = Redondea(a.subtotal[Otros], D);
            w.pNoHabilitarMediosDePago = mNoMostrarMediosDePago;
            w.pEsProveedores = mEsProveedores;
            w.pEsFacturaContado = mEsFacturaContado;
            w.pTieneTasaIVADiferencial = a.diferencial;
            w.pImporteIvaServicios = a.ivaGrilla[Servicios];
            w.pNetoGravadoServicios = a.gravadoGrilla[Servicios];
            w.pNetoNOGravadoServicios = a.noGravadoGrilla[Servicios];
            w.pImporteIvaInsumos = a.ivaGrilla[Articulos];
            w.pNetoGravadoInsumos = a.gravadoGrilla[Articulos];
            w.pNetoNOGravadoInsumos = a.noGravadoGrilla[Articulos];
            w.pImporteIvaOtrosC = a.ivaGrilla[Otros];
            w.pNetoGravadoOtrosC = a.gravadoGrilla[Otros];
            w.pNetoNOGravadoOtrosC = a.noGravadoGrilla[Otros];
            w.pTotalCobrarComanda = mTotalCobrarComanda > Importe() ? mTotalCobrarComanda : Importe();
            w.pCotizacion = mCotizacion;
            w.pPercepcionIVA = a.percIVA;
            w.pPercepcionIBrutos = a.percIB;
            if (condicionesProveedor) {
                w.PorcMDescuento1 = MPorcMDescuento1;
                w.PorcMDescuento2 = MPorcMDescuento2;
                w.PorcMDescuento3 = MPorcMDescuento3;
                w.PorcMDescuento4 = MPorcMDescuento4;
                w.PorcMDescuento5 = MPorcMDescuento5;
            }
        }))
        return;

    bool aceptar = false;
    if (MuestraFormTotales) {
        if (!p.Corre([&] {
                // The discount and VAT fields are open only to a user whose
                // row grants discounts; without a row or a grant they are locked.
                if (!mEsProveedores) {
                    bool derecho = false;
                    const QString usuario = c.gUsuarioLogeado.trimmed();
                    if (!usuario.isEmpty()) {
                        DB_Dll& db = gDB();
                        adodb::Recordset rs;
                        db.AbrirRecordset(QStringLiteral("SELECT V_Descuentos FROM TA_Usuarios  with(nolock)  WHERE Nombre = ")
                                              + db.SQLValue(usuario, QStringLiteral("'")),
                                          rs);
                        if (HayFila(rs)) {
                            const QVariant v = rs.Value(QStringLiteral("V_Descuentos"));
                            derecho = !v.isNull() && v.toInt() != 0;
                        }
                        if (rs.State() == adodb::adStateOpen)
                            db.CierraRecordset(rs);
                    }
                    for (const char* campo :
                         {"PorcentDescuento", "ImpDescuento", "AlicIva", "AlicIvaRec", "AlicIva2", "AlicIva3"})
                        w.HabilitaCampo(QString::fromLatin1(campo), derecho);
                }
            }))
            return;
        if (!p.Corre([&] {
                if (mEsProveedores) {
                    w.pAlicIVA = QString::number(static_cast<double>(a.tasas.tasa[0]));
                    w.SetTextoCampo(QStringLiteral("AlicIVA"), w.pAlicIVA);
                }
            }))
            return;
        if (!p.Corre([&] {
                if (mOcultarTotales) {
                    w.SolapaTotalesVisible(false);
                    w.CalcularTotales(true, true);
                    w.InicializaGrids();
                    w.MediosPagoDefault();
                    w.SolapaTotalesVisible(false);
                }
            }))
            return;
        if (!p.Corre([&] {
                w.pTotalCobrarComanda = mTotalCobrarComanda;
                w.pTotal = mTotalCobrarComanda;
                w.YaPaso = true;
                w.TcCtrol = TcCtrol;
            }))
            return;
        if (!p.Corre([&] { aceptar = TotalizaTarjeta ? true : w.MuestraModal(); }))
            return;
    } else {
        if (!p.Corre([&] {
                w.ObtieneTotales();
                aceptar = true;
            }))
            return;
    }
    Aceptar = aceptar;

    if (Aceptar && !p.Corre([&] {
            mDescuento = w.pDescuento;
            mDescuento1 = w.pDescuento1;
            mDescuento2 = w.pDescuento2;
            mDescuento3 = w.pDescuento3;
            mNoTrasladarDtoACosto = w.ChkNoPasarACosto;
            mImporteFCAnticipo = Redondea(w.pImporteFCAnticipo, d);
            mImporteDescuento = Redondea(w.pImporteDescuento, d);
            mImporteDescuento1 = Redondea(w.pImporteDescuento1, d);
            mImporteDescuento2 = Redondea(w.pImporteDescuento2, d);
            mImporteDescuento3 = Redondea(w.pImporteDescuento3, d);
            mSubtotal = Redondea(w.pSubtotal, d);
            mAlicIVA = w.pAlicIVA;
            mAlicIVARec = w.pAlicIVARec;
            mAlicIVA2 = w.pAlicIVA2;
            mAlicIVA3 = w.pAlicIVA3;
            mImporteIVA = Redondea(w.pImporteIVA, d);
            mImporteIVARec = Redondea(w.pImporteIVARec, d);
            mImporteIVA2 = Redondea(w.pImporteIVA2, d);
            mImporteIVA3 = Redondea(w.pImporteIVA3, d);
            mPercepcionIVA = Redondea(w.pPercepcionIVA, d);
            mPercepcionIBrutos = Redondea(Redondea(w.pPercepcionIBrutos, D), d);
            mImpuestoInterno = Redondea(w.pImpuestoInterno, d);
            mImpuestoITC = Redondea(w.pimpuestoITC, d);
            mNetoGravado = Redondea(w.pNetoGravado, d);
            mNetoNoGravado = Redondea(w.pNetoNoGravado, d);
            mTotal = Redondea(w.pTotal, D);
            mServiciosSinIVA = Redondea(w.pServiciosSinIVA, D);
            mRepuestosSinIVA = Redondea(w.pRepuestosSinIVA, D);
            mOtrosSinIVA = Redondea(w.pOtrosSinIVA, D);
            mTotalDebitos = RedondeaTexto(w.TxtTot_Debitos, D);
            mTotalCobrado = RedondeaTexto(w.TxtTot_Cobrado, D);
            mTotalCreditos = RedondeaTexto(w.TxtTot_Creditos, D);
            if (w.TxtTot_Descuentos.isEmpty())
                w.TxtTot_Descuentos = QStringLiteral("0");
            mTotalDescuentos = RedondeaTexto(w.TxtTot_Descuentos, D);
            mTotalRetGan = Redondea(w.mTotalRetGan, D);
            mTotalRetIB = Redondea(w.mTotalRetIB, D);
            mTotalRetIVA = Redondea(w.mTotalRetIVA, D);
            mTotalAnticipo = RedondeaTexto(w.TxtAnticipo, D);
            mTienePagos = w.pCargoMediosDePago;
            mImprimirRecibo = w.pImprimirRecibo;
            MPorcMDescuento1 = w.PorcMDescuento1;
            MPorcMDescuento2 = w.PorcMDescuento2;
            MPorcMDescuento3 = w.PorcMDescuento3;
            MPorcMDescuento4 = w.PorcMDescuento4;
            MPorcMDescuento5 = w.PorcMDescuento5;
            MImpMDescuento1 = w.ImpMDescuento1;
            MImpMDescuento2 = w.ImpMDescuento2;
            MImpMDescuento3 = w.ImpMDescuento3;
            MImpMDescuento4 = w.ImpMDescuento4;
            MImpMDescuento5 = w.ImpMDescuento5;
            MpNombreEfectivo = w.MpNombreEfectivo;
            MpNombreTarjeta = w.MpNombreTarjeta;
        }))
        return;

    // The window stays (hidden) only while its payments are still to be read.
    if (!MuestraFormTotales || !mTienePagos)
        FrmMvVTotales.reset();
}

}  // namespace vouchers
