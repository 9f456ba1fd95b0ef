// The fiscal printer device model: a fiscal printer that prints into a
// journal file an operator or a test can read.
//
// It keeps what a fiscal printer keeps: the connection, the open document
// (fiscal, credit note, homologated non-fiscal or plain non-fiscal) with its
// lines, subtotal, VAT groups and payments, the last number of each document
// counter, the Z report number, the X report count and the drawer. It numbers
// its documents when they close. Commands out of order (an item without an
// open document, a Z report with a document open ...) are refused with the
// command-error flag; while paper is out, printing commands are refused with
// the paper-out flag; each refusal by fault also raises the status event.
//
// Its memory survives a power cut: the document counters, the open document,
// the Z and X counts, the day's totals and the last documents' VAT live in a
// file beside the journal ("<journal>.memoria"), replaced on each change
// only by a complete new copy (written beside it, forced to the disk, then
// renamed over it), and are read back when the connection starts. A command
// whose change or lines cannot be written there (a folder in the journal's
// place, a full disk, a read-only folder) fails at that command (ErrorFiscal
// "Error de impresora en el controlador fiscal de COM1 ...: no pudo grabar su
// memoria" / "no pudo imprimir en su diario", the printer-error flag and the
// status event) and changes nothing: memory and journal stay as they were. A memory that cannot be read, or that does not hold the
// counters while the journal holds numbered documents (the file missing,
// empty or without them), never makes the printer number from 1 again: the
// connection starts, but every command fails (ErrorFiscal) with a text that
// names the fault, the printer and its station ("Error en la memoria del
// controlador fiscal de COM1 ..."), the printer-error flag up and the status
// event raised; the status description names the fault too.
//
// Like a serial port, the printer has one owner: the connection that starts
// (Comenzar) locks the journal until it ends (Finalizar, or the model's
// destruction); a second connection on the same journal, in this process or
// another, cannot start while the first holds it.
//
// Answers (Respuesta): field 0 is the whole answer, fields joined by Chr(28);
// field 1 the printer status, field 2 the fiscal status, then:
//   58 ConsultarEstado   3 last ticket / invoice B or C number, 5 last A number
//   90 ConsultarNumeros  13 last credit note B/C, 14 last credit note A, 20 last delivery note
//   48 datos             3 tax id, 7 point of sale (4 digits), 8 VAT responsibility (I, M, E ...)
//   59 Subtotal          3 item count, 4 total, 5 VAT, 6 paid, 7 internal taxes, 8 net
//   60/61 VAT group      4 rate, 5 VAT, 6 internal taxes, 7 surcharge VAT, 8 net (no group: fields 1, 2 only);
//                        the taxed rates from the lowest, the untaxed group last
//   121 IvaDocumento     the first taxed rate of the last document of a code and its VAT
//   9, closes            3 the number given to the document
//   19/20 Z, X           3 the report's number
//
// Document codes (operation 8): 'T' ticket, 'A'/'B' ticket-invoice A and
// B/C, '0'/'1' invoice A and B/C, 'D'/'E' debit note A and B/C. Credit notes:
// operation 72 with 'R' (A) or 'S' (B/C), or the raw command Chr(128) FS
// "R"/"S" FS "T". Delivery note: AbrirComprobanteNoFiscalHomologado('r').
// Raw commands understood: Chr(98) customer, Chr(128) open credit note,
// Chr(129) close it, Chr(147) reference; others are refused.
//
// Failures on demand:
//   m.Apagada(true);             every operation that reaches the printer throws kErrorSinRespuesta
//   m.SinPapel(true);            printing commands refused, FaltaPapel() true; false: paper loaded
//   m.ConErrorImpresora(true);   commands refused with ErrorImpresora() true
//   m.FallaOperacion(Operacion::ReporteZ, 1);          the next call throws kErrorSinRespuesta
//   m.FallaOperacion(Operacion::ConsultarEstado, 2, kErrorNoSoportado);
//   m.RechazaOperacion(Operacion::AbrirComprobanteFiscal);  the next call: ErrorComando() true
//   m.FallaOperacion(Operacion::CerrarComprobanteFiscal, 1, kErrorSinRespuesta, 2);  the third call throws
//   m.AgotaPapelTras(3);         the third printing command prints, then paper is out
//   m.AgotaPapelTras(3, true);   ... and the next status query (58) finds it loaded again
#pragma once

#include "platform/fiscal/impresorafiscal.h"
#include "platform/lib/importe.h"

#include <QMap>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace platform::fiscal {

class ModeloImpresoraFiscal final : public ImpresoraFiscal {
public:
    // The printer behind the port, as the port's setting names it (read
    // when the connection starts).
    ModeloImpresoraFiscal();
    // A printer that answers on any port and prints into `diario`.
    explicit ModeloImpresoraFiscal(const QString& diario);
    ~ModeloImpresoraFiscal() override;
    ModeloImpresoraFiscal(const ModeloImpresoraFiscal&) = delete;
    ModeloImpresoraFiscal& operator=(const ModeloImpresoraFiscal&) = delete;

    // Document counters (the answer fields that carry them).
    enum class Contador { TicketB, TicketA, NotaCreditoB, NotaCreditoA, Remito };

    // --- failures on demand ---------------------------------------------
    void Apagada(bool valor) { apagada_ = valor; }
    void SinPapel(bool valor) { sinPapel_ = valor; }
    void ConErrorImpresora(bool valor) { errorImpresora_ = valor; }
    // `tras`: that many calls of the operation pass before the failure.
    void FallaOperacion(Operacion op, int veces = 1, std::int32_t numero = kErrorSinRespuesta, int tras = 0);
    void RechazaOperacion(Operacion op, int veces = 1, int tras = 0);
    // Paper runs out during the `comandos`-th printing command from now: that
    // command still prints, then the paper-out flag is up. With `repone`,
    // the next status query (58) finds the paper loaded again, as after an
    // operator who answered the paper question by loading it.
    void AgotaPapelTras(int comandos, bool repone = false)
    {
        agotaTras_ = comandos;
        repone_ = repone;
    }

    // --- the printer's own data -------------------------------------------
    void ModeloReal(int codigo) { modeloReal_ = codigo; }     // what autodetection finds (2 by default)
    void PuntoVenta(int numero) { puntoVenta_ = numero; }
    // The VAT responsibility the printer was set up for at its
    // fiscalization ('I' registered, the default; 'M' monotributo, 'E'
    // exempt ...). Only a registered taxpayer's printer issues letter A:
    // any other refuses to open an A document and issues its B/C documents
    // as C. Answer 48 names it (field 8).
    void ResponsabilidadIva(QChar r) { responsabilidad_ = r; }
    QChar ResponsabilidadIva() const { return responsabilidad_; }
    // Sets a counter as a service technician would: the memory holds it
    // from then on.
    void UltimoNumero(Contador c, long numero)
    {
        contadores_[c] = numero;
        if (GuardaMemoria(antes_ = Memoria()))
            fallaMemoria_ = FallaMemoria::Ninguna;
    }
    long UltimoNumero(Contador c) const { return contadores_.at(c); }
    void Fecha(const QDateTime& fecha) { fecha_ = fecha; }   // null: the clock

    // --- what a test reads ------------------------------------------------
    bool Conectada() const { return conectada_; }
    int PuertoActual() const { return puerto_; }
    int ModeloActual() const { return modelo_; }
    int BaudiosActuales() const { return baudios_; }
    bool DocumentoAbierto() const { return doc_.tipo != Documento::Ninguno; }
    long NumeroZ() const { return numeroZ_; }
    long CantidadX() const { return cantidadX_; }
    long AperturasCajon() const { return aperturasCajon_; }
    QString Diario() const { return diario_; }
    // The journal's lines (empty when nothing was printed).
    QStringList LineasDiario() const;

    // --- ImpresoraFiscal --------------------------------------------------
    void Puerto(int numero) override;
    void Modelo(int codigo) override;
    int Modelo() const override;
    void Baudios(int velocidad) override;
    void AutodetectarModelo() override;
    void DescripcionesLargas(bool valor) override;
    void DatosAdicionales(bool valor) override;
    void PreciosSinIva(bool valor) override;
    bool PreciosSinIva() const override;
    void Comenzar() override;
    void Finalizar() override;
    void EnviarComando(const QString& comando) override;
    void AbrirComprobanteFiscal(int codigo) override;
    void CerrarComprobanteFiscal() override;
    void ImprimirItem(const QString& texto, double cantidad, double precio, double iva,
                      double coeficienteImpuestos) override;
    void ImprimirTextoFiscal(const QString& texto) override;
    void ImprimirPago(const QString& texto, double monto) override;
    void DatosCliente(const QString& nombre, const QString& documento, int tipoDocumento, int responsabilidadIva,
                      const QString& domicilio = QString()) override;
    void Percepcion(const QString& texto, double monto) override;
    void CancelarComprobante() override;
    void DescuentoGeneral(const QString& texto, double monto, bool neto) override;
    void DevolucionRecargo(const QString& texto, double monto, bool conIva, double iva) override;
    void Encabezado(int linea, const QString& texto) override;
    void Subtotal(bool imprime) override;
    void PrimerIva() override;
    void SiguienteIva() override;
    void AbrirNotaCredito(int codigo) override;
    void ImprimirItemRemito(const QString& texto, double cantidad) override;
    QString Capacidad(int consulta) override;
    void IvaDocumento(int codigo, double& v1, double& v2, double& v3, double& v4, double& v5) override;
    void AbrirComprobanteNoFiscalHomologado(int codigo, int copias = 1) override;
    void CerrarComprobanteNoFiscalHomologado() override;
    void InformacionRemito(int linea, const QString& texto) override;
    void AbrirComprobanteNoFiscal() override;
    void CerrarComprobanteNoFiscal() override;
    void ImprimirTextoNoFiscal(const QString& texto) override;
    void ReporteZ() override;
    void ReporteX() override;
    void AbrirCajon() override;
    bool FaltaPapel() override;
    bool ErrorImpresora() override;
    bool ErrorComando() override;
    QString Respuesta(int campo) override;
    QString DescripcionEstado(std::int32_t& estado) override;
    void ObtenerDatosInicializacion() override;
    QDateTime FechaHoraFiscal() override;
    void ConsultarEstado() override;
    void ConsultarNumeros() override;
    void AlEventoEstado(std::function<void(std::int32_t)> manejador) override;

    // Bits of the status value (field 1, event 14, DescripcionEstado).
    enum : std::int32_t { kBitErrorImpresora = 0x04, kBitSinPapel = 0x08, kBitErrorComando = 0x20, kBitDocumento = 0x40 };

private:
    enum class Documento { Ninguno, Fiscal, NotaCredito, Homologado, NoFiscal };
    struct Grupo {
        lib::Importe iva, neto, internos;
    };
    struct DocumentoAbiertoDatos {
        Documento tipo = Documento::Ninguno;
        int codigo = 0;
        Contador contador = Contador::TicketB;
        int items = 0;
        lib::Importe total, pagado;
        std::map<long long, Grupo> grupos;  // by VAT rate in hundredths of a percent
    };
    struct Falla {
        int veces = 0;
        std::int32_t numero = 0;
        bool rechazo = false;
        int tras = 0;
    };

    using GrupoIva = std::map<long long, Grupo>::const_iterator;
    static std::vector<GrupoIva> GruposEnOrden(const DocumentoAbiertoDatos& d);

    // The steps every operation takes.
    void Alcanza(Operacion op);                 // the printer must answer (throws)
    void ExigeConexion(Operacion op);            // ... and the connection be started (throws)
    bool Acepta(Operacion op, bool imprime);    // command accepted, or refused with its flags
    bool RechazaComando();                      // out of order: command-error flag, false
    void Contesta(const QString& comando, const QStringList& campos);
    std::int32_t Estado() const;
    void Fallo(std::int32_t bits);
    // The lines go into the journal; false when they could not.
    bool Imprime(const QStringList& lineas);
    // An accepted command's end: its changes into the memory and its lines
    // into the journal. When either cannot be written the command fails
    // there (ErrorFiscal naming the fault and the printer, besides the
    // printer-error flag and the status event) and leaves the printer, its
    // memory and its journal as it found them.
    void Registra(const QStringList& lineas);
    // The memory (counters, open document, Z and X counts, the day's totals,
    // the last documents' VAT), kept in a file beside the journal.
    QString ArchivoMemoria() const;
    QByteArray Memoria() const;
    bool RecuperaMemoria(const QByteArray& memoria);
    bool GuardaMemoria(const QByteArray& memoria);
    void LeeMemoria();
    bool DiarioConNumerados() const;
    // The printer and its station, as its messages name them.
    QString Nombre() const;
    QString TextoFallaMemoria() const;
    bool TomaDiario();
    void LiberaDiario();
    void AbreDocumento(Documento tipo, int codigo, Contador c, const QString& titulo);
    void CierraDocumento(const QString& pie);
    // A line of `importe` at rate `iva` into its VAT group and the total:
    // with `signo` -1 taken back; `internos` on top, outside the VAT base.
    void Linea(lib::Importe importe, double iva, const QString& texto, double cantidad, double precio,
               lib::Importe internos = {}, int signo = 1);
    QString Titulo(Contador c, long numero) const;
    void RespuestaIva(std::size_t indice);

    QString diario_;
    bool diarioFijo_ = false;
    bool apagada_ = false, sinPapel_ = false, errorImpresora_ = false;
    bool conectada_ = false;
    int agotaTras_ = 0;
    bool repone_ = false;
    bool fPapel_ = false, fImpresora_ = false, fComando_ = false;
    int puerto_ = 1, modelo_ = 0, modeloReal_ = 2, baudios_ = 9600, puntoVenta_ = 2;
    QChar responsabilidad_ = QLatin1Char('I');
    bool Inscripta() const { return responsabilidad_ == QLatin1Char('I'); }
    static bool EsLetraA(int codigo) { return codigo == 'A' || codigo == '0' || codigo == 'D' || codigo == 'R'; }
    bool descripcionesLargas_ = false, datosAdicionales_ = false, preciosSinIva_ = false;
    QStringList respuesta_;
    QMap<int, QString> encabezados_, remito_;
    QString cliente_;
    std::map<Contador, long> contadores_;
    std::map<int, std::pair<double, double>> ivaPorCodigo_;  // first VAT rate and amount of the last document of a code
    DocumentoAbiertoDatos doc_, ultimo_;
    std::size_t grupoIva_ = 0;
    long numeroZ_ = 0, cantidadX_ = 0, aperturasCajon_ = 0;
    lib::Importe ventasDia_;
    long documentosDia_ = 0;
    QMap<Operacion, Falla> fallas_;
    QByteArray antes_;               // the memory as the current command found it
    bool memoriaPorGrabar_ = false;  // the memory file holds a change a failed command could not take back
    QString registro_;               // the device's registration number, drawn once and kept in its memory
    enum class FallaMemoria { Ninguna, Ilegible, SinContadores };
    FallaMemoria fallaMemoria_ = FallaMemoria::Ninguna;
    int bloqueo_ = -1;               // the journal's lock while connected
    QDateTime fecha_;
    std::function<void(std::int32_t)> evento_;
};

}  // namespace platform::fiscal
