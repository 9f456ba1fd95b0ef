/*
 * Models a fiscal printer in software: documents are opened, filled and closed by commands, and
 * the paper is a text journal to which lines are appended. A command method passes through Acepta,
 * checks the type of the open document, changes doc_ and the counters, lets Registra save the
 * memory and then the journal lines, and leaves its reply through Contesta for Respuesta to read.
 * Comenzar has to come before the commands, because it takes the journal's lock and reads the
 * memory that the numbering continues from. Registra puts the saved state back and throws when
 * either file cannot be written, so numbers and totals move only together with what was printed.
 * Planned failures, missing paper and a damaged memory are tested before a command changes the
 * document.
 */
#include "platform/fiscal/modeloimpresorafiscal.h"

#include "platform/lib/archivoini.h"
#include "platform/lib/estacion.h"
#include "platform/lib/reparto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::fiscal {

namespace {

// Width of a printed line in characters. Renglon and Raya build to it, and free texts are cut to
// it.
constexpr int kAncho = 40;
// Separates the fields of a raw command in EnviarComando, and joins them again when Respuesta is
// asked for field 0.
const QChar kFS(28);

// The C locale is given so that amounts do not follow the regional settings of the station.
QString Monto(lib::Importe i) { return i.Texto(2, false, QLocale::c()); }
QString Monto(double d) { return Monto(lib::Importe::DeDouble(d)); }

// A text on the left and an amount on the right of one printed line.
QString Renglon(const QString& izquierda, const QString& derecha)
{
    // For the amount "12.50", espacio is 35: the text is cut to 34 characters and padded to 35, so
    // at least one blank stays before the amount. With an amount of 40 characters or more, one
    // character of the text is still kept and the line grows wider than kAncho.
    const int espacio = kAncho - int(derecha.size());
    return izquierda.left(std::max(1, espacio - 1)).leftJustified(espacio, QLatin1Char(' ')) + derecha;
}

QString Raya(QChar c = QLatin1Char('-')) { return QString(kAncho, c); }

// Pads with zeros to eight digits, so 42 becomes "00000042". A longer number is not cut.
QString Numero8(long n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

}  // namespace

// ---------------------------------------------------------------------------
// The port's setting

QString SeccionPuertos() { return QStringLiteral("ImpresoraFiscal"); }

// Builds the setting that DestinoDelPuerto takes apart, such as "MODELO:caja.txt". Without a
// journal name the reader picks the port's default file.
QString ValorModelo(const QString& diario)
{
    return diario.isEmpty() ? QStringLiteral("MODELO") : QStringLiteral("MODELO:") + diario;
}

// Reads what is behind a port from the station's ini file. A port without a setting gives the
// DestinoPuerto as constructed, and a type other than MODELO gives the type alone, with no
// journal. Alcanza treats both as no printer answering.
DestinoPuerto DestinoDelPuerto(const QString& puerto)
{
    DestinoPuerto d;
    const QString valor =
        lib::ArchivoIni::LeeIni(lib::ArchivoIni::ArchivoEstacion(), SeccionPuertos(), puerto.trimmed()).trimmed();
    if (valor.isEmpty()) return d;
    // Only the first colon divides the value, so a journal path may contain others:
    // "modelo:caja.txt" gives the type "modelo", accepted in any case, and the file "caja.txt".
    const qsizetype dos = valor.indexOf(QLatin1Char(':'));
    const QString tipo = (dos < 0 ? valor : valor.left(dos)).trimmed();
    if (tipo.compare(QLatin1String("MODELO"), Qt::CaseInsensitive) != 0) {
        d.tipo = tipo;
        return d;
    }
    d.tipo = QStringLiteral("MODELO");
    QString archivo = dos < 0 ? QString() : valor.mid(dos + 1).trimmed();
    // A setting with no file name still gets a journal per port: "com1" writes to
    // "fiscal-COM1.txt".
    if (archivo.isEmpty()) archivo = QStringLiteral("fiscal-") + puerto.trimmed().toUpper() + QStringLiteral(".txt");
    // A relative name is placed through Estacion::ArchivoDatos instead of depending on the current
    // directory of the process.
    d.diario = QFileInfo(archivo).isAbsolute() ? archivo : lib::Estacion::ArchivoDatos(archivo);
    bool ok = false;
    const int pv = lib::ArchivoIni::LeeIni(lib::ArchivoIni::ArchivoEstacion(), SeccionPuertos(), ClavePuntoVenta(puerto))
                       .trimmed()
                       .toInt(&ok);
    // Titles print the point of sale in four digits, so 1 to 9999 is the accepted range. Text,
    // zero or a larger number leaves the field untouched, and Alcanza then keeps the printer's own
    // value.
    if (ok && pv > 0 && pv <= 9999)
        d.puntoVenta = pv;
    const QString responsabilidad =
        lib::ArchivoIni::LeeIni(lib::ArchivoIni::ArchivoEstacion(), SeccionPuertos(), ClaveResponsabilidad(puerto))
            .trimmed()
            .toUpper();
    // Exactly one letter is accepted. Anything else leaves the field as constructed, and Alcanza
    // skips it when it is null.
    if (responsabilidad.size() == 1 && responsabilidad.at(0).isLetter())
        d.responsabilidad = responsabilidad.at(0);
    return d;
}

QString ClavePuntoVenta(const QString& puerto)
{
    // The port is trimmed and put in capitals, so " com1" and "COM1" share the key
    // "PuntoVentaCOM1".
    return QStringLiteral("PuntoVenta") + puerto.trimmed().toUpper();
}

QString ClaveResponsabilidad(const QString& puerto)
{
    return QStringLiteral("ResponsabilidadIva") + puerto.trimmed().toUpper();
}

QChar ResponsabilidadDeCondicion(int condicionIva)
{
    // Code 3 and codes not listed here get the same letter as code 4.
    switch (condicionIva) {
    case 1: return QLatin1Char('I');
    case 2: return QLatin1Char('N');
    case 4: return QLatin1Char('E');
    case 5: return QLatin1Char('M');
    case 6: return QLatin1Char('T');
    default: return QLatin1Char('E');
    }
}

// ---------------------------------------------------------------------------

ModeloImpresoraFiscal::ModeloImpresoraFiscal()
{
    // The map needs an entry per counter from the start: LeeMemoria compares its size with the
    // number of counters found in the memory file to decide whether the file is complete.
    for (Contador c : {Contador::TicketB, Contador::TicketA, Contador::NotaCreditoB, Contador::NotaCreditoA,
                       Contador::Remito})
        contadores_[c] = 0;
}

// With a journal given here the port's setting is not consulted: diarioFijo_ makes Alcanza skip
// the lookup, so the memory has to be read now.
ModeloImpresoraFiscal::ModeloImpresoraFiscal(const QString& diario) : ModeloImpresoraFiscal()
{
    diario_ = diario;
    diarioFijo_ = true;
    LeeMemoria();
}

ModeloImpresoraFiscal::~ModeloImpresoraFiscal() { LiberaDiario(); }

// Plans a thrown failure for one operation: it lets `tras` calls pass and then throws `veces`
// times. With tras 2 and veces 1, the third call fails and the fourth works again. There is one
// plan per operation, so a new one replaces the old, including one made by RechazaOperacion.
void ModeloImpresoraFiscal::FallaOperacion(Operacion op, int veces, std::int32_t numero, int tras)
{
    fallas_[op] = Falla{veces, numero, false, tras};
}

// Plans a refusal instead of an exception: the command returns normally with the command error
// set. It is applied in Acepta, so operations that only pass through Alcanza or ExigeConexion are
// not affected by it.
void ModeloImpresoraFiscal::RechazaOperacion(Operacion op, int veces, int tras)
{
    fallas_[op] = Falla{veces, 0, true, tras};
}

QStringList ModeloImpresoraFiscal::LineasDiario() const
{
    // Printed lines end in a newline, so splitting leaves one empty piece at the end, which is
    // dropped. Blank lines that were really printed stay. No journal, or one that cannot be
    // opened, gives an empty list.
    QFile f(diario_);
    if (diario_.isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
    QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    return lineas;
}

// ---------------------------------------------------------------------------
// Steps

void ModeloImpresoraFiscal::Alcanza(Operacion op)
{
    // The order of the tests decides which error the caller sees: a planned failure first, then a
    // printer switched off, then a port with no model behind it.
    auto it = fallas_.find(op);
    // While calls are still to be let through, this one only lowers the count. Setting the
    // iterator to the end makes the next test see no plan. Refusals are left for Acepta to count,
    // otherwise one call would count twice.
    if (it != fallas_.end() && !it->rechazo && it->tras > 0) {
        --it->tras;
        it = fallas_.end();
    }
    if (it != fallas_.end() && !it->rechazo && it->veces > 0) {
        // Copied first, because erasing the entry ends the iterator and the exception still needs
        // the number.
        const std::int32_t numero = it->numero;
        if (--it->veces == 0) fallas_.erase(it);
        throw ErrorFiscal(numero, QStringLiteral("El impresor fiscal no completó la operación %1").arg(int(op)));
    }
    if (apagada_) throw ErrorFiscal(kErrorSinRespuesta, QStringLiteral("El impresor fiscal no responde"));
    // The setting is read again only while disconnected. During a connection the journal must stay
    // the one whose lock is held, so a change in the ini file takes effect at the next call made
    // after Finalizar.
    if (!diarioFijo_ && !conectada_) {
        const QString puerto = QStringLiteral("COM%1").arg(puerto_);
        const DestinoPuerto d = DestinoDelPuerto(puerto);
        if (d.tipo != QLatin1String("MODELO"))
            throw ErrorFiscal(kErrorSinRespuesta, QStringLiteral("No responde ningún impresor fiscal en ") + puerto);
        if (d.diario != diario_) {
            // Another printer behind the port: what it remembers counts.
            diario_ = d.diario;
            LeeMemoria();
        }
        if (d.puntoVenta > 0)
            puntoVenta_ = d.puntoVenta;
        if (!d.responsabilidad.isNull())
            responsabilidad_ = d.responsabilidad;
    }
}

void ModeloImpresoraFiscal::ExigeConexion(Operacion op)
{
    // Reaching the printer is tested first, so one that is switched off is reported as not
    // answering even when no connection was started.
    Alcanza(op);
    if (!conectada_) throw ErrorFiscal(kErrorSinConexion, QStringLiteral("No se comenzó la comunicación con el impresor fiscal"));
}

// Common start of a command. False means that the refusal is already in the reply and the caller
// only has to return; a missing connection, a planned failure or a damaged memory throws instead.
// `imprime` tells whether the command needs paper, and so whether it counts towards the roll
// running out.
bool ModeloImpresoraFiscal::Acepta(Operacion op, bool imprime)
{
    ExigeConexion(op);
    // Flags and reply describe one command, so what the previous one left is dropped before
    // anything can go wrong in this one.
    fPapel_ = fImpresora_ = fComando_ = false;
    respuesta_.clear();
    // The state to go back to. It must be taken before the caller touches doc_ or the counters,
    // because Registra compares with it and restores it on failure.
    antes_ = Memoria();
    if (fallaMemoria_ != FallaMemoria::Ninguna) {
        // It cannot know which number comes next: it prints nothing, and
        // says why to whoever sent the command.
        fImpresora_ = true;
        Fallo(kBitErrorImpresora);
        throw ErrorFiscal(kErrorSinRespuesta, TextoFallaMemoria());
    }
    auto it = fallas_.find(op);
    // The same countdown as in Alcanza, here for planned refusals.
    if (it != fallas_.end() && it->rechazo && it->tras > 0) {
        --it->tras;
        it = fallas_.end();
    }
    if (it != fallas_.end() && it->rechazo) {
        if (--it->veces <= 0) fallas_.erase(it);
        return RechazaComando();
    }
    // Tested whatever `imprime` says, so a printer in error refuses queries as well as printing.
    // Unlike a damaged memory, it does not throw.
    if (errorImpresora_) {
        fImpresora_ = true;
        Fallo(kBitErrorImpresora);
        return false;
    }
    // Commands that need no paper go on working without it, among them cancelling a document and
    // asking for the status.
    if (imprime && sinPapel_) {
        fPapel_ = true;
        Fallo(kBitSinPapel);
        return false;
    }
    // With agotaTras_ at 2, the first printing command lowers it to 1, the second reaches 0 and
    // still prints, and the third is refused by the test above. At 0 the roll does not run out.
    if (imprime && agotaTras_ > 0 && --agotaTras_ == 0) {
        // This command still prints; the paper is out after it.
        sinPapel_ = true;
        fPapel_ = true;
        if (evento_) evento_(Estado());
    }
    return true;
}

// Refuses the command without throwing and leaves the open document as it is. It returns false so
// that Acepta can hand the result on. The event handler is not called.
bool ModeloImpresoraFiscal::RechazaComando()
{
    fComando_ = true;
    Contesta(QString(), {});
    return false;
}

void ModeloImpresoraFiscal::Contesta(const QString& comando, const QStringList& campos)
{
    // The first three fields are fixed: the command, then the low and the next byte of the status
    // as four hexadecimal digits. A status of 0x0102 gives "0002" and "0001". The data in `campos`
    // therefore starts at field 3. The status is taken at this moment, so flags and doc_ must be
    // final before the call.
    const std::int32_t e = Estado();
    respuesta_ = QStringList{comando, QStringLiteral("%1").arg(e & 0xFF, 4, 16, QLatin1Char('0')).toUpper(),
                             QStringLiteral("%1").arg((e >> 8) & 0xFF, 4, 16, QLatin1Char('0')).toUpper()}
                 + campos;
}

std::int32_t ModeloImpresoraFiscal::Estado() const
{
    std::int32_t e = 0;
    if (fImpresora_) e |= kBitErrorImpresora;
    if (fPapel_) e |= kBitSinPapel;
    if (fComando_) e |= kBitErrorComando;
    // Derived from doc_ itself, so opening, closing, cancelling or restoring a document needs no
    // separate flag.
    if (doc_.tipo != Documento::Ninguno) e |= kBitDocumento;
    return e;
}

// For faults of the printer or its paper: fills the reply and also tells the event handler, with
// `bits` added to whatever the flags already show.
void ModeloImpresoraFiscal::Fallo(std::int32_t bits)
{
    Contesta(QString(), {});
    if (evento_) evento_(Estado() | bits);
}

namespace {

// All of `texto` into `fd`, however many writes it takes.
bool EscribeTodo(int fd, const QByteArray& texto)
{
    for (qsizetype hecho = 0; hecho < texto.size();) {
        const ssize_t n = ::write(fd, texto.constData() + hecho, std::size_t(texto.size() - hecho));
        // A signal interrupted the write before any byte was taken, so the same part is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too; otherwise the loop could repeat without ever advancing.
        if (n <= 0) return false;
        hecho += n;
    }
    return true;
}

}  // namespace

bool ModeloImpresoraFiscal::Imprime(const QStringList& lineas)
{
    // Without a journal the printer still works, and its lines simply go nowhere.
    if (diario_.isEmpty()) return true;
    if (!QDir().mkpath(QFileInfo(diario_).absolutePath())) return false;
    // This descriptor is separate from the one in bloqueo_. The flock lock belongs to that other
    // opening of the file, so closing this one does not release it. Appending keeps new lines
    // after whatever is already there.
    const int fd = ::open(QFile::encodeName(diario_).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    QByteArray texto;
    for (const QString& l : lineas) texto += l.toUtf8() + '\n';
    // Lines that could not all be printed (a full disk) are taken back: the
    // journal shows only what the printer accepted.
    struct stat antes {};
    const bool medido = ::fstat(fd, &antes) == 0;
    const bool escrito = medido && EscribeTodo(fd, texto);
    // Only a regular file can be cut back to its earlier size; a journal that names a device is
    // left alone.
    if (!escrito && medido && S_ISREG(antes.st_mode)) (void)::ftruncate(fd, antes.st_size);
    // The close is evaluated first, so the descriptor is released even when the writing failed.
    return ::close(fd) == 0 && escrito;
}

void ModeloImpresoraFiscal::Registra(const QStringList& lineas)
{
    // What the command changed goes into the memory before its lines go into
    // the journal; a command that cannot record both leaves neither.
    const QByteArray ahora = Memoria();
    // Printing plain text, for instance, alters nothing that is remembered, so the memory file is
    // left alone. A memory still to be written forces the save even then.
    const bool cambia = ahora != antes_ || memoriaPorGrabar_;
    const bool memoria = !cambia || GuardaMemoria(ahora);
    if (memoria && Imprime(lineas)) {
        antes_ = ahora;
        memoriaPorGrabar_ = false;
        return;
    }
    // Brings back the document, the counters and the day's totals. The customer and remito lines
    // are not part of the memory, which is why CierraDocumento clears them only after this method
    // has returned.
    RecuperaMemoria(antes_);
    // A memory that took the command's change keeps the state before it
    // again; where even that cannot be written, the next command's memory
    // is written whatever it changes.
    if (memoria && cambia && !GuardaMemoria(antes_)) memoriaPorGrabar_ = true;
    fImpresora_ = true;
    Fallo(kBitErrorImpresora);
    // Throwing keeps the caller from reaching its own Contesta, so the error reply set by Fallo is
    // the one that remains.
    throw ErrorFiscal(kErrorSinRespuesta, QStringLiteral("Error de impresora en el controlador fiscal de ") + Nombre()
                                              + (memoria ? QStringLiteral(": no pudo imprimir en su diario")
                                                         : QStringLiteral(": no pudo grabar su memoria"))
                                              + QStringLiteral(". El comando no se ejecutó."));
}

// ---------------------------------------------------------------------------
// The memory: what the printer keeps through a power cut, beside its journal

QString ModeloImpresoraFiscal::ArchivoMemoria() const
{
    // An empty name means there is no memory to keep; GuardaMemoria and LeeMemoria then have
    // nothing to do.
    return diario_.isEmpty() ? QString() : diario_ + QStringLiteral(".memoria");
}

namespace {

// Written as text because a JSON number is read as a double, which holds whole numbers exactly
// only up to 2^53. Text that is not a number reads back as zero.
QJsonValue Crudo(lib::Importe i) { return QString::number(i.Crudo()); }
lib::Importe Crudo(const QJsonValue& v) { return lib::Importe::DeCrudo(v.toString().toLongLong()); }

}  // namespace

// Writes the remembered state as one compact text, used both for the file and as the snapshot in
// antes_. Registra compares two of them to see whether a command changed anything, so a new field
// that must survive a power cut or a failed command has to be added here and in RecuperaMemoria.
// Paper, planned failures and customer data are not included.
QByteArray ModeloImpresoraFiscal::Memoria() const
{
    QJsonArray contadores;
    for (const auto& [c, n] : contadores_) contadores.append(QJsonArray{int(c), double(n)});
    QJsonArray iva;
    for (const auto& [codigo, v] : ivaPorCodigo_) iva.append(QJsonArray{codigo, v.first, v.second});
    QJsonArray grupos;
    for (const auto& [tasa, g] : doc_.grupos)
        grupos.append(QJsonArray{double(tasa), Crudo(g.iva), Crudo(g.neto), Crudo(g.internos)});
    // The open document is kept as well, so a ticket interrupted halfway is still open, with its
    // totals, when the memory is read again.
    const QJsonObject documento{{QStringLiteral("tipo"), int(doc_.tipo)},
                                {QStringLiteral("codigo"), doc_.codigo},
                                {QStringLiteral("contador"), int(doc_.contador)},
                                {QStringLiteral("items"), doc_.items},
                                {QStringLiteral("total"), Crudo(doc_.total)},
                                {QStringLiteral("pagado"), Crudo(doc_.pagado)},
                                {QStringLiteral("grupos"), grupos}};
    const QJsonObject o{{QStringLiteral("registro"), registro_},
                        {QStringLiteral("contadores"), contadores},
                        {QStringLiteral("z"), double(numeroZ_)},
                        {QStringLiteral("x"), double(cantidadX_)},
                        {QStringLiteral("ventasDia"), Crudo(ventasDia_)},
                        {QStringLiteral("documentosDia"), double(documentosDia_)},
                        {QStringLiteral("iva"), iva},
                        {QStringLiteral("documento"), documento}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The reverse of Memoria, used for the file and for undoing a failed command. Text that is not a
// JSON object, or a counter or document type out of range, returns false; for the file, LeeMemoria
// then blocks the printer.
bool ModeloImpresoraFiscal::RecuperaMemoria(const QByteArray& memoria)
{
    QJsonParseError error;
    const QJsonDocument d = QJsonDocument::fromJson(memoria, &error);
    if (error.error != QJsonParseError::NoError || !d.isObject()) return false;
    const QJsonObject o = d.object();
    // A counter that is not in the list keeps the value it had. That is not an error here, so
    // LeeMemoria checks separately that none is missing.
    for (const QJsonValue c : o.value(QStringLiteral("contadores")).toArray()) {
        const QJsonArray par = c.toArray();
        const int contador = par.at(0).toInt(-1);
        if (contador < int(Contador::TicketB) || contador > int(Contador::Remito)) return false;
        contadores_[Contador(contador)] = long(par.at(1).toDouble());
    }
    registro_ = o.value(QStringLiteral("registro")).toString();
    numeroZ_ = long(o.value(QStringLiteral("z")).toDouble());
    cantidadX_ = long(o.value(QStringLiteral("x")).toDouble());
    ventasDia_ = Crudo(o.value(QStringLiteral("ventasDia")));
    documentosDia_ = long(o.value(QStringLiteral("documentosDia")).toDouble());
    // Emptied first, since assigning by key would leave codes that the restored state does not
    // have.
    ivaPorCodigo_.clear();
    for (const QJsonValue v : o.value(QStringLiteral("iva")).toArray()) {
        const QJsonArray t = v.toArray();
        ivaPorCodigo_[t.at(0).toInt()] = {t.at(1).toDouble(), t.at(2).toDouble()};
    }
    const QJsonObject documento = o.value(QStringLiteral("documento")).toObject();
    // A fresh document drops the VAT groups of the current one, which would otherwise mix with
    // those read below.
    doc_ = DocumentoAbiertoDatos{};
    const int tipo = documento.value(QStringLiteral("tipo")).toInt();
    const int contador = documento.value(QStringLiteral("contador")).toInt();
    if (tipo < int(Documento::Ninguno) || tipo > int(Documento::NoFiscal) || contador < int(Contador::TicketB)
        || contador > int(Contador::Remito))
        return false;
    doc_.tipo = Documento(tipo);
    doc_.codigo = documento.value(QStringLiteral("codigo")).toInt();
    doc_.contador = Contador(contador);
    doc_.items = documento.value(QStringLiteral("items")).toInt();
    doc_.total = Crudo(documento.value(QStringLiteral("total")));
    doc_.pagado = Crudo(documento.value(QStringLiteral("pagado")));
    for (const QJsonValue v : documento.value(QStringLiteral("grupos")).toArray()) {
        const QJsonArray g = v.toArray();
        doc_.grupos[static_cast<long long>(g.at(0).toDouble())] = Grupo{Crudo(g.at(1)), Crudo(g.at(2)), Crudo(g.at(3))};
    }
    return true;
}

bool ModeloImpresoraFiscal::GuardaMemoria(const QByteArray& memoria)
{
    // A complete new copy, on the disk, takes the old one's place at once:
    // a copy that cannot be written whole (a full disk) leaves the old one
    // as it was, and a power cut finds one or the other, never a part.
    const QString archivo = ArchivoMemoria();
    if (archivo.isEmpty()) return true;
    const QString carpeta = QFileInfo(archivo).absolutePath();
    if (!QDir().mkpath(carpeta)) return false;
    // The temporary copy is created in the same folder as the memory, because a rename replaces a
    // file in one step only within one file system.
    QByteArray temporal = QFile::encodeName(archivo) + ".XXXXXX";
    const int fd = ::mkostemp(temporal.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // The contents must be on the disk before the rename; otherwise a power cut could leave the
    // final name pointing at data that was never written.
    bool grabada = EscribeTodo(fd, memoria) && ::fsync(fd) == 0;
    grabada = ::close(fd) == 0 && grabada;
    grabada = grabada && ::rename(temporal.constData(), QFile::encodeName(archivo).constData()) == 0;
    if (!grabada) {
        ::unlink(temporal.constData());
        return false;
    }
    // The new name reaches the disk with its folder.
    const int dir = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)::fsync(dir);
        ::close(dir);
    }
    return true;
}

void ModeloImpresoraFiscal::LeeMemoria()
{
    // A printer that never printed starts with what it holds now. One whose
    // memory cannot be read, or does not hold the counters although the
    // journal shows numbered documents, does not know where it stands: it
    // refuses to print rather than number from 1 again.
    fallaMemoria_ = FallaMemoria::Ninguna;
    const QString archivo = ArchivoMemoria();
    if (archivo.isEmpty()) return;
    // The registration number belongs to the device behind this journal, so one from a previous
    // journal must not be carried over. ObtenerDatosInicializacion draws a new one if the memory
    // holds none.
    registro_.clear();
    bool contadores = false;
    if (QFileInfo::exists(archivo)) {
        QFile f(archivo);
        const QByteArray memoria = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (!f.isOpen() || !RecuperaMemoria(memoria)) {
            fallaMemoria_ = FallaMemoria::Ilegible;
            antes_ = Memoria();
            return;
        }
        // A set, so that a counter listed twice does not hide that another one is missing.
        QSet<int> leidos;
        for (const QJsonValue c : QJsonDocument::fromJson(memoria).object().value(QStringLiteral("contadores")).toArray())
            leidos.insert(c.toArray().at(0).toInt(-1));
        contadores = leidos.size() == int(contadores_.size());
        antes_ = Memoria();
    }
    // A missing file is normal for a new printer. If the journal already shows a title such as
    // "TIQUE  Nro 0001-00000042", the last number is lost and printing is blocked. The journal is
    // searched only when the counters were not all found.
    if (!contadores && DiarioConNumerados())
        fallaMemoria_ = FallaMemoria::SinContadores;
}

bool ModeloImpresoraFiscal::DiarioConNumerados() const
{
    // The title of a numbered document, or of a Z report.
    static const QRegularExpression numerado(QStringLiteral("Nro (\\d{4}-\\d{8}|\\d{4})$"));
    // The pattern relies on titles ending in their number, as Titulo and the report headings write
    // them. A change to either must be made in the pattern too.
    for (const QString& l : LineasDiario())
        if (numerado.match(l).hasMatch()) return true;
    return false;
}

QString ModeloImpresoraFiscal::Nombre() const
{
    return QStringLiteral("COM%1 (punto de venta %2) de la estación %3")
        .arg(puerto_)
        .arg(puntoVenta_, 4, 10, QLatin1Char('0'))
        .arg(lib::Estacion::NombreEquipo());
}

QString ModeloImpresoraFiscal::TextoFallaMemoria() const
{
    QString falla;
    switch (fallaMemoria_) {
    case FallaMemoria::Ninguna: return {};
    case FallaMemoria::Ilegible: falla = QStringLiteral("no puede leerse"); break;
    case FallaMemoria::SinContadores:
        falla = QStringLiteral("no guarda el último número emitido, y su diario ya tiene comprobantes numerados");
        break;
    }
    return QStringLiteral("Error en la memoria del controlador fiscal de ") + Nombre() + QStringLiteral(": ") + falla
        + QStringLiteral(". No emite comprobantes hasta que el servicio técnico la repare.");
}

bool ModeloImpresoraFiscal::TomaDiario()
{
    // Returns false only when another opening of the journal holds the lock. A lock already held
    // is kept, and without a journal there is nothing to lock.
    if (bloqueo_ >= 0 || diario_.isEmpty()) return true;
    QDir().mkpath(QFileInfo(diario_).absolutePath());
    const QByteArray n = QFile::encodeName(diario_);
    // Closing on exec matters here: a child process that inherited the descriptor would keep the
    // lock alive after LiberaDiario. The file is created if needed, so that there is something to
    // lock before the first line is printed.
    int fd = ::open(n.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The lock does not need write access, so a journal that is read-only can still be held.
    if (fd < 0) fd = ::open(n.constData(), O_RDONLY | O_CLOEXEC);
    // A journal that cannot even be opened takes no lock: no command can
    // print into it either.
    if (fd < 0) return true;
    // Does not wait: a journal in use is reported at once instead of stopping the caller.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before the close, which may change errno. Other causes, such as a file system
        // without locks, do not count as being in use.
        const bool tomado = errno == EWOULDBLOCK;
        ::close(fd);
        return !tomado;
    }
    bloqueo_ = fd;
    return true;
}

void ModeloImpresoraFiscal::LiberaDiario()
{
    if (bloqueo_ >= 0) {
        ::close(bloqueo_);  // closing the only descriptor lets go of the lock
        bloqueo_ = -1;
    }
}

QString ModeloImpresoraFiscal::Titulo(Contador c, long numero) const
{
    // The name comes from doc_.codigo, so the document must be set up before this is called. Codes
    // are character values and their case matters: 'R' is a credit note and 'r' a remito. Code 'B'
    // with point of sale 1 and number 42 gives "TIQUE FACTURA B/C  Nro 0001-00000042" when
    // Inscripta holds.
    QString nombre;
    // A printer set up for a taxpayer not registered for VAT issues its
    // B/C documents as letter C.
    const QString bc = Inscripta() ? QStringLiteral("B/C") : QStringLiteral("C");
    switch (doc_.codigo) {
    case 'T': nombre = QStringLiteral("TIQUE"); break;
    case 'A': nombre = QStringLiteral("TIQUE FACTURA A"); break;
    case 'B': nombre = QStringLiteral("TIQUE FACTURA ") + bc; break;
    case '0': nombre = QStringLiteral("FACTURA A"); break;
    case '1': nombre = QStringLiteral("FACTURA ") + bc; break;
    case 'D': nombre = QStringLiteral("NOTA DE DEBITO A"); break;
    case 'E': nombre = QStringLiteral("NOTA DE DEBITO ") + bc; break;
    case 'R': nombre = QStringLiteral("NOTA DE CREDITO A"); break;
    case 'S': nombre = QStringLiteral("NOTA DE CREDITO ") + bc; break;
    case 'r': nombre = QStringLiteral("REMITO"); break;
    default: nombre = QStringLiteral("DOCUMENTO %1").arg(doc_.codigo);
    }
    (void)c;
    return nombre + QStringLiteral("  Nro %1-%2").arg(puntoVenta_, 4, 10, QLatin1Char('0')).arg(Numero8(numero));
}

void ModeloImpresoraFiscal::AbreDocumento(Documento tipo, int codigo, Contador c, const QString& titulo)
{
    // Filled in before the lines are built, because Titulo reads the code from doc_. If the lines
    // cannot be saved, Registra brings back the state without an open document.
    doc_ = DocumentoAbiertoDatos{};
    doc_.tipo = tipo;
    doc_.codigo = codigo;
    doc_.contador = c;
    grupoIva_ = 0;
    QStringList l{Raya(QLatin1Char('=')), FechaHoraFiscal().toString(QStringLiteral("dd/MM/yyyy HH:mm"))};
    for (const QString& e : std::as_const(encabezados_))
        if (!e.trimmed().isEmpty()) l << e;
    // Prints the number the document will get, without taking it yet. With the counter at 41 the
    // title says 42, and if the document is cancelled the next one says 42 again.
    l << (titulo.isEmpty() ? Titulo(c, contadores_[c] + 1) : titulo);
    // The customer and the remito lines have to be sent before opening, since this is where they
    // are printed. Remito lines appear only on homologated documents and credit notes.
    if (!cliente_.isEmpty() && tipo != Documento::NoFiscal) l << cliente_;
    for (const QString& r : std::as_const(remito_))
        if ((tipo == Documento::Homologado || tipo == Documento::NotaCredito) && !r.trimmed().isEmpty()) l << r;
    l << Raya();
    Registra(l);
    Contesta(QStringLiteral("@"), {});
}

void ModeloImpresoraFiscal::CierraDocumento(const QString& pie)
{
    QStringList l;
    long numero = 0;
    if (doc_.tipo != Documento::NoFiscal) {
        // The number is taken here, and it is the one printed in the title because only one
        // document can be open at a time. Non-fiscal documents take none.
        numero = ++contadores_[doc_.contador];
        // A homologated document is numbered but carries no amounts, so it stays out of the totals
        // and the count of the day.
        if (doc_.tipo != Documento::Homologado) {
            // The fiscal memory keeps the total as printed, to the cent: the
            // day's reports add those.
            const lib::Importe impreso = doc_.total.Redondeado(2);
            l << Raya() << Renglon(QStringLiteral("TOTAL"), Monto(impreso));
            // With a total of 95.50 and 100.00 paid, 4.50 is printed. The change is measured from
            // the rounded total, the one the customer sees.
            if (doc_.pagado > impreso)
                l << Renglon(QStringLiteral("SU VUELTO"), Monto(doc_.pagado - impreso));
            // Credit notes lower the day's sales, yet the count of documents below goes up for
            // them too.
            ventasDia_ += doc_.contador == Contador::NotaCreditoA || doc_.contador == Contador::NotaCreditoB
                              ? -impreso
                              : impreso;
            ++documentosDia_;
            const auto orden = GruposEnOrden(doc_);
            // What IvaDocumento reports later for this code: the rate and VAT of the first group
            // in order. With groups at 10.5 and 21 it keeps 10.5 and that group's VAT; with no
            // groups, two zeros. The previous document of the same code is overwritten.
            ivaPorCodigo_[doc_.codigo] = orden.empty() ? std::pair<double, double>{0, 0}
                                                       : std::pair<double, double>{orden.front()->first / 100.0,
                                                                                   orden.front()->second.iva.ADouble()};
        }
    }
    l << pie << Raya(QLatin1Char('=')) << QString();
    // The document is closed before Registra so that the saved memory shows it closed, while the
    // copy waits to become ultimo_ only once the lines are written. On failure the document is
    // open again and its number has not been used.
    const DocumentoAbiertoDatos cerrado = doc_;
    doc_ = DocumentoAbiertoDatos{};
    Registra(l);
    ultimo_ = cerrado;
    cliente_.clear();
    remito_.clear();
    encabezados_.remove(-1);  // a credit note's reference is its own
    grupoIva_ = 0;
    Contesta(QStringLiteral("E"), {numero ? Numero8(numero) : QString()});
}

// Returns iterators into the groups of `d`, so the document must outlive the result and its groups
// must not be replaced meanwhile. Groups 0, 1050 and 2100 come out as 1050, 2100, 0.
std::vector<ModeloImpresoraFiscal::GrupoIva> ModeloImpresoraFiscal::GruposEnOrden(const DocumentoAbiertoDatos& d)
{
    // The taxed rates first, from the lowest; the untaxed group last.
    std::vector<GrupoIva> orden;
    for (auto it = d.grupos.begin(); it != d.grupos.end(); ++it)
        if (it->first > 0) orden.push_back(it);
    for (auto it = d.grupos.begin(); it != d.grupos.end(); ++it)
        if (it->first <= 0) orden.push_back(it);
    return orden;
}

// Adds one line to its VAT group and to the total, then prints it. ImprimirItem adds with it;
// DevolucionRecargo subtracts by passing -1 as `signo`. Callers check the document type first.
void ModeloImpresoraFiscal::Linea(lib::Importe importe, double iva, const QString& texto, double cantidad,
                                  double precio, lib::Importe internos, int signo)
{
    // Prices with VAT, unless told they come without it.
    const lib::Importe neto = preciosSinIva_ ? importe : importe.Entre(1.0 + iva / 100.0);
    // At 21 %, an amount of 121 with VAT included gives a net of 100 and VAT of 21. With
    // preciosSinIva_ set, an amount of 100 is the net and conIva becomes 121.
    const lib::Importe conIva = preciosSinIva_ ? importe.Por(1.0 + iva / 100.0) : importe;
    // The key is the rate in hundredths of a percent, 10.5 becoming 1050. Rounding to a whole
    // number keeps lines of the same rate in one group despite small differences in the double.
    Grupo& g = doc_.grupos[std::llround(iva * 100.0)];
    // Internal taxes are part of what the customer pays but not of the base on which VAT is
    // calculated.
    const lib::Importe linea = conIva + internos;
    // The group's internal taxes are not touched on this side, because the caller that subtracts
    // passes none.
    if (signo < 0) {
        g.neto -= neto;
        g.iva -= conIva - neto;
        doc_.total -= linea;
    } else {
        g.neto += neto;
        g.iva += conIva - neto;
        g.internos += internos;
        doc_.total += linea;
    }
    QStringList l;
    // A quantity of zero prints no quantity row, which is how DevolucionRecargo gets just the text
    // and the amount.
    if (cantidad != 0) l << QStringLiteral("%1 x %2").arg(cantidad, 0, 'f', 3).arg(Monto(precio));
    if (!internos.EsCero()) l << Renglon(QStringLiteral("  Imp. internos"), Monto(internos));
    l << Renglon(texto + QStringLiteral(" (%1)").arg(iva, 0, 'f', 2),
                 (signo < 0 ? QStringLiteral("-") : QString()) + Monto(linea));
    Registra(l);
}

// ---------------------------------------------------------------------------
// Settings

void ModeloImpresoraFiscal::Puerto(int numero) { puerto_ = numero; }
// This setting and those next to it are only stored, without reaching the printer, so they can be
// given before Comenzar and do not fail.
void ModeloImpresoraFiscal::Modelo(int codigo) { modelo_ = codigo; }
int ModeloImpresoraFiscal::Modelo() const { return modelo_; }
void ModeloImpresoraFiscal::Baudios(int velocidad) { baudios_ = velocidad; }
void ModeloImpresoraFiscal::DescripcionesLargas(bool valor) { descripcionesLargas_ = valor; }
void ModeloImpresoraFiscal::DatosAdicionales(bool valor) { datosAdicionales_ = valor; }
// Read again for each line by Linea, so a change in the middle of a document applies to the lines
// that follow and leaves the earlier ones alone.
void ModeloImpresoraFiscal::PreciosSinIva(bool valor) { preciosSinIva_ = valor; }
bool ModeloImpresoraFiscal::PreciosSinIva() const { return preciosSinIva_; }

void ModeloImpresoraFiscal::AutodetectarModelo()
{
    // Needs a printer that answers but not a started connection.
    Alcanza(Operacion::AutodetectarModelo);
    modelo_ = modeloReal_;
}

void ModeloImpresoraFiscal::Encabezado(int linea, const QString& texto)
{
    ExigeConexion(Operacion::Encabezado);
    // Header lines stay for the documents that follow, until the same number is given another
    // text. A blank text makes AbreDocumento skip the line.
    encabezados_[linea] = texto;
}

void ModeloImpresoraFiscal::InformacionRemito(int linea, const QString& texto)
{
    ExigeConexion(Operacion::InformacionRemito);
    // Unlike a header, this belongs to the next document only: closing or cancelling clears it.
    remito_[linea] = texto;
}

void ModeloImpresoraFiscal::AlEventoEstado(std::function<void(std::int32_t)> manejador)
{
    // The handler runs inside the command that raised the event, before that command has returned.
    // An empty function turns events off.
    evento_ = std::move(manejador);
}

// ---------------------------------------------------------------------------
// Connection

void ModeloImpresoraFiscal::Comenzar()
{
    Alcanza(Operacion::Comenzar);
    // A second call while connected keeps the lock and the state in use, and only resets the flags
    // and the reply.
    if (!conectada_) {
        if (!TomaDiario())
            throw ErrorFiscal(kErrorSinRespuesta, QStringLiteral("El controlador fiscal de ") + Nombre()
                                                      + QStringLiteral(" está en uso por otra conexión"));
        // What another connection printed meanwhile is in the memory.
        LeeMemoria();
    }
    conectada_ = true;
    fPapel_ = fComando_ = false;
    // A damaged memory does not prevent connecting, so that the caller can ask for the error;
    // Acepta refuses the commands afterwards.
    fImpresora_ = fallaMemoria_ != FallaMemoria::Ninguna;
    Contesta(QStringLiteral("*"), {});
}

void ModeloImpresoraFiscal::Finalizar()
{
    Alcanza(Operacion::Finalizar);
    // Reached only when Alcanza did not throw; a failed call leaves the connection and its lock in
    // place. An open document is not closed by disconnecting, and it is still open at the next
    // Comenzar.
    conectada_ = false;
    LiberaDiario();
}

// ---------------------------------------------------------------------------
// Documents

void ModeloImpresoraFiscal::AbrirComprobanteFiscal(int codigo)
{
    if (!Acepta(Operacion::AbrirComprobanteFiscal, true)) return;
    // Only one document can be open at a time, and letter A requires a registered taxpayer.
    if (doc_.tipo != Documento::Ninguno || (EsLetraA(codigo) && !Inscripta())) { RechazaComando(); return; }
    switch (codigo) {
    // Tickets, invoices and debit notes of these codes share one sequence: a 'T' numbered 10 is
    // followed by a 'B' numbered 11. The letter A codes below share another.
    case 'T': case 'B': case '1': case 'E':
        AbreDocumento(Documento::Fiscal, codigo, Contador::TicketB, QString());
        break;
    case 'A': case '0': case 'D':
        AbreDocumento(Documento::Fiscal, codigo, Contador::TicketA, QString());
        break;
    default:
        RechazaComando();
    }
}

void ModeloImpresoraFiscal::AbrirNotaCredito(int codigo)
{
    if (!Acepta(Operacion::AbrirNotaCredito, true)) return;
    if (doc_.tipo != Documento::Ninguno || (codigo != 'R' && codigo != 'S') || (EsLetraA(codigo) && !Inscripta())) {
        RechazaComando();
        return;
    }
    AbreDocumento(Documento::NotaCredito, codigo, codigo == 'R' ? Contador::NotaCreditoA : Contador::NotaCreditoB,
                  QString());
}

// Opens remitos, and also credit notes with the same types and counters as AbrirNotaCredito, so
// the numbering does not depend on which of the two was used. The number of copies has no effect.
void ModeloImpresoraFiscal::AbrirComprobanteNoFiscalHomologado(int codigo, int /*copias*/)
{
    if (!Acepta(Operacion::AbrirComprobanteNoFiscalHomologado, true)) return;
    if (doc_.tipo != Documento::Ninguno || (EsLetraA(codigo) && !Inscripta())) { RechazaComando(); return; }
    if (codigo == 'r') AbreDocumento(Documento::Homologado, codigo, Contador::Remito, QString());
    else if (codigo == 'R' || codigo == 'S')
        AbreDocumento(Documento::NotaCredito, codigo, codigo == 'R' ? Contador::NotaCreditoA : Contador::NotaCreditoB,
                      QString());
    else RechazaComando();
}

void ModeloImpresoraFiscal::CerrarComprobanteFiscal()
{
    if (!Acepta(Operacion::CerrarComprobanteFiscal, true)) return;
    if (doc_.tipo != Documento::Fiscal) { RechazaComando(); return; }
    CierraDocumento(QStringLiteral("CF"));
}

void ModeloImpresoraFiscal::CerrarComprobanteNoFiscalHomologado()
{
    if (!Acepta(Operacion::CerrarComprobanteNoFiscalHomologado, true)) return;
    if (doc_.tipo != Documento::NotaCredito && doc_.tipo != Documento::Homologado) { RechazaComando(); return; }
    CierraDocumento(doc_.tipo == Documento::Homologado ? QStringLiteral("DNFH") : QStringLiteral("NC"));
}

// Takes a raw command whose first character is its code, with the fields after it separated by
// kFS. It asks for paper whatever the code, so even customer data is refused when the roll is out,
// unlike in DatosCliente.
void ModeloImpresoraFiscal::EnviarComando(const QString& comando)
{
    if (!Acepta(Operacion::EnviarComando, true)) return;
    const QStringList c = comando.split(kFS);
    // An empty command becomes 0, which no case matches, so it is refused.
    const int codigo = comando.isEmpty() ? 0 : comando.at(0).unicode();
    switch (codigo) {
    case 98:  // customer: name, number, responsibility, document type, address
        if (doc_.tipo != Documento::Ninguno || c.size() < 3) { RechazaComando(); return; }
        cliente_ = QStringLiteral("CLIENTE: ") + c.value(1).trimmed() + QStringLiteral("  DOC: ") + c.value(2).trimmed();
        Contesta(comando.left(1), {});
        return;
    case 128:  // opens a credit note: "R" letter A, "S" B/C
        // A missing field reads as empty, passes this test and is refused at the end of the chain
        // below.
        if (doc_.tipo != Documento::Ninguno || (c.value(1) == QLatin1String("R") && !Inscripta())) {
            RechazaComando();
            return;
        }
        if (c.value(1) == QLatin1String("R"))
            AbreDocumento(Documento::NotaCredito, 'R', Contador::NotaCreditoA, QString());
        else if (c.value(1) == QLatin1String("S"))
            AbreDocumento(Documento::NotaCredito, 'S', Contador::NotaCreditoB, QString());
        else RechazaComando();
        return;
    case 129:  // closes it
        if (doc_.tipo != Documento::NotaCredito && doc_.tipo != Documento::Homologado) { RechazaComando(); return; }
        CierraDocumento(QStringLiteral("NC"));
        return;
    case 147:  // the document a credit note refers to
        if (doc_.tipo != Documento::Ninguno) { RechazaComando(); return; }
        // Stored with the headers under -1, so that it prints with the next document and can be
        // removed by that key when the document ends.
        encabezados_[-1] = QStringLiteral("REF: ") + c.value(2).trimmed();
        Contesta(comando.left(1), {});
        return;
    default:
        RechazaComando();
    }
}

void ModeloImpresoraFiscal::DatosCliente(const QString& nombre, const QString& documento, int tipoDocumento,
                                         int responsabilidadIva, const QString& domicilio)
{
    if (!Acepta(Operacion::DatosCliente, false)) return;
    // The customer is printed when a document opens, so data arriving after that is refused.
    if (doc_.tipo != Documento::Ninguno) { RechazaComando(); return; }
    // The four texts are put in by a single call, so a "%2" inside a customer's name stays as
    // written and is not taken for a place to fill.
    cliente_ = QStringLiteral("CLIENTE: %1  DOC %2: %3  IVA %4").arg(nombre.trimmed(), QString(QChar(tipoDocumento)),
                                                                    documento.trimmed(),
                                                                    QString(QChar(responsabilidadIva)));
    // The line break makes the address a row of its own in the journal.
    if (!domicilio.trimmed().isEmpty()) cliente_ += QStringLiteral("\n") + domicilio.trimmed();
    Contesta(QStringLiteral("b"), {});
}

void ModeloImpresoraFiscal::ImprimirItem(const QString& texto, double cantidad, double precio, double iva,
                                         double coeficienteImpuestos)
{
    if (!Acepta(Operacion::ImprimirItem, true)) return;
    if (doc_.tipo != Documento::Fiscal && doc_.tipo != Documento::NotaCredito) { RechazaComando(); return; }
    // Zero means no internal taxes, and the division below needs a positive coefficient; 1 is
    // valid and gives taxes of zero.
    if (coeficienteImpuestos < 0 || coeficienteImpuestos > 1) { RechazaComando(); return; }
    // Counted before the line is saved, so the count is in the memory with it and is undone with
    // it on failure.
    ++doc_.items;
    const lib::Importe importe = lib::Importe::DeDouble(precio).Por(cantidad);
    // The coefficient k = 1 / (1 + internal taxes / price): the internal
    // taxes are the amount / k less the amount.
    const lib::Importe internos =
        coeficienteImpuestos > 0 ? importe.Entre(coeficienteImpuestos) - importe : lib::Importe();
    // With an amount of 100 and a coefficient of 0.8, internos is 125 - 100 = 25, which Linea adds
    // to the total outside the VAT.
    Linea(importe, iva, texto, cantidad, precio, internos);
    Contesta(QStringLiteral("B"), {});
}

void ModeloImpresoraFiscal::ImprimirItemRemito(const QString& texto, double cantidad)
{
    if (!Acepta(Operacion::ImprimirItemRemito, true)) return;
    if (doc_.tipo != Documento::Homologado) { RechazaComando(); return; }
    ++doc_.items;
    // A remito shows the quantity where other documents show the amount, and leaves the totals
    // alone.
    Registra({Renglon(texto, QString::number(cantidad, 'f', 3))});
    Contesta(QStringLiteral("B"), {});
}

void ModeloImpresoraFiscal::ImprimirTextoFiscal(const QString& texto)
{
    if (!Acepta(Operacion::ImprimirTextoFiscal, true)) return;
    if (doc_.tipo == Documento::Ninguno || doc_.tipo == Documento::NoFiscal) { RechazaComando(); return; }
    Registra({texto.left(kAncho)});
    Contesta(QStringLiteral("A"), {});
}

void ModeloImpresoraFiscal::DescuentoGeneral(const QString& texto, double monto, bool neto)
{
    if (!Acepta(Operacion::DescuentoGeneral, true)) return;
    if (doc_.tipo != Documento::Fiscal && doc_.tipo != Documento::NotaCredito) { RechazaComando(); return; }
    // A net discount is spread over the VAT groups in proportion to their
    // nets: each group's net goes down by its part, and its VAT is that of
    // the net left, to the cent. One with VAT is spread in proportion to the
    // groups' totals. The parts add up to the discount: the group of the
    // largest base (of the highest rate between equal ones) takes what
    // their rounding leaves.
    const lib::Importe importe = lib::Importe::DeDouble(monto);
    lib::Importe base;
    std::vector<lib::Importe> bases;
    std::vector<std::int64_t> tasas;
    for (const auto& [tasa, g] : doc_.grupos) {
        base += neto ? g.neto : g.neto + g.iva;
        bases.push_back(neto ? g.neto : g.neto + g.iva);
        tasas.push_back(tasa);
    }
    lib::Importe descontado;
    // With no groups, or with nets that add up to zero, there is no proportion to follow: the
    // discount only lowers the total.
    if (!base.EsCero()) {
        // The parts come back in the order of the bases, which is the order of the map, so the
        // loop below has to walk doc_.grupos in the same way for partes[i] to match its group.
        const std::vector<lib::Importe> partes = lib::Reparte(importe, bases, tasas);
        std::size_t i = 0;
        for (auto& [tasa, g] : doc_.grupos) {
            const double factor = 1.0 + double(tasa) / 10000.0;
            const lib::Importe antes = g.neto + g.iva;
            const lib::Importe parte = partes[i++];
            // A net discount of 10 on a group with net 100 at 21 % leaves net 90 and VAT 18.90.
            // The group falls from 121 to 108.90, so 12.10 comes off the total and is what gets
            // printed.
            if (neto) {
                g.neto -= parte;
                g.iva = g.neto.Por(double(tasa) / 10000.0).Redondeado(2);
            } else {
                // A part of 12.10 with VAT at 21 % divides into 10 of net and 2.10 of VAT.
                const lib::Importe netoParte = parte.Entre(factor);
                g.neto -= netoParte;
                g.iva -= parte - netoParte;
            }
            // Adds up what the groups really lost, so the total goes down by the same amount as
            // they do, including the rounding of the VAT.
            descontado += antes - (g.neto + g.iva);
        }
    } else {
        descontado = importe;
    }
    // One with VAT comes off the total the lines make, to the cent: the
    // total falls by exactly that amount, whatever half cent the lines
    // leave, and the rows printed add up to it.
    if (!neto)
        doc_.total = doc_.total.Redondeado(2);
    doc_.total -= descontado;
    Registra({Renglon(texto, QLatin1Char('-') + Monto(descontado))});
    Contesta(QStringLiteral("T"), {});
}

void ModeloImpresoraFiscal::DevolucionRecargo(const QString& texto, double monto, bool /*conIva*/, double iva)
{
    if (!Acepta(Operacion::DevolucionRecargo, true)) return;
    if (doc_.tipo != Documento::Fiscal && doc_.tipo != Documento::NotaCredito) { RechazaComando(); return; }
    // Taken back as a line of its rate is added: its price in the
    // document's prices, and its VAT with it.
    Linea(lib::Importe::DeDouble(monto), iva, texto, 0, 0, lib::Importe(), -1);
    Contesta(QStringLiteral("m"), {});
}

void ModeloImpresoraFiscal::Percepcion(const QString& texto, double monto)
{
    if (!Acepta(Operacion::Percepcion, true)) return;
    if (doc_.tipo != Documento::Fiscal && doc_.tipo != Documento::NotaCredito) { RechazaComando(); return; }
    const lib::Importe importe = lib::Importe::DeDouble(monto);
    // Goes to the total alone. The VAT groups do not change, so the net and VAT reported by
    // Subtotal and PrimerIva leave it out.
    doc_.total += importe;
    Registra({Renglon(texto, Monto(importe))});
    Contesta(QStringLiteral("`"), {});
}

void ModeloImpresoraFiscal::ImprimirPago(const QString& texto, double monto)
{
    if (!Acepta(Operacion::ImprimirPago, true)) return;
    if (doc_.tipo != Documento::Fiscal) { RechazaComando(); return; }
    const lib::Importe importe = lib::Importe::DeDouble(monto);
    doc_.pagado += importe;
    Registra({Renglon(texto, Monto(importe))});
    // The reply carries what is still to be paid: 40.00 after paying 60 of 100. Once the payments
    // reach the total it is 0.00, and any change is printed at closing.
    const lib::Importe falta = doc_.total > doc_.pagado ? doc_.total - doc_.pagado : lib::Importe();
    Contesta(QStringLiteral("D"), {Monto(falta)});
}

void ModeloImpresoraFiscal::Subtotal(bool imprime)
{
    // When asked not to print, this is a plain query that also works without paper.
    if (!Acepta(Operacion::Subtotal, imprime)) return;
    if (doc_.tipo != Documento::Fiscal && doc_.tipo != Documento::NotaCredito) { RechazaComando(); return; }
    lib::Importe iva, neto, internos;
    for (const auto& [tasa, g] : doc_.grupos) {
        iva += g.iva;
        neto += g.neto;
        internos += g.internos;
    }
    if (imprime) Registra({Renglon(QStringLiteral("SUBTOTAL"), Monto(doc_.total))});
    // From field 3 on: items, total, VAT, paid, internal taxes and net. The total can differ from
    // net plus taxes, since a perception is in no group.
    Contesta(QStringLiteral("C"), {QString::number(doc_.items), Monto(doc_.total), Monto(iva), Monto(doc_.pagado),
                                   Monto(internos), Monto(neto)});
}

void ModeloImpresoraFiscal::RespuestaIva(std::size_t indice)
{
    // After closing, the groups of the last document can still be asked for. That copy is not in
    // the memory file, so a new process does not have it.
    const DocumentoAbiertoDatos& d = doc_.tipo != Documento::Ninguno ? doc_ : ultimo_;
    const auto orden = GruposEnOrden(d);
    // A reply without data fields is how the caller learns that there are no more groups.
    if (indice >= orden.size()) {
        Contesta(QStringLiteral("V"), {});
        return;
    }
    const auto it = orden[indice];
    Contesta(QStringLiteral("V"), {QString::number(indice + 1), Monto(it->first / 100.0), Monto(it->second.iva),
                                   Monto(it->second.internos), Monto(0.0), Monto(it->second.neto)});
}

void ModeloImpresoraFiscal::PrimerIva()
{
    if (!Acepta(Operacion::PrimerIva, false)) return;
    // Starts the walk that SiguienteIva continues. The position also returns to zero when a
    // document opens or closes.
    grupoIva_ = 0;
    RespuestaIva(grupoIva_);
}

void ModeloImpresoraFiscal::SiguienteIva()
{
    if (!Acepta(Operacion::SiguienteIva, false)) return;
    // Moves on before answering, so a call without PrimerIva first would begin at the second
    // group.
    RespuestaIva(++grupoIva_);
}

void ModeloImpresoraFiscal::IvaDocumento(int codigo, double& v1, double& v2, double& v3, double& v4, double& v5)
{
    // If the query is refused, the five values are left as the caller had them.
    if (!Acepta(Operacion::IvaDocumento, false)) return;
    const auto it = ivaPorCodigo_.find(codigo);
    // Rate and VAT noted by CierraDocumento for the last closed document of this code, or zeros if
    // there was none.
    v1 = it == ivaPorCodigo_.end() ? 0 : it->second.first;
    v2 = it == ivaPorCodigo_.end() ? 0 : it->second.second;
    v3 = v4 = v5 = 0;
    Contesta(QStringLiteral("y"), {});
}

QString ModeloImpresoraFiscal::Capacidad(int consulta)
{
    if (!Acepta(Operacion::Capacidad, false)) return {};
    Contesta(QStringLiteral("O"), {QString::number(consulta)});
    return QStringLiteral("%1").arg(consulta);
}

void ModeloImpresoraFiscal::CancelarComprobante()
{
    if (!Acepta(Operacion::CancelarComprobante, false)) return;
    if (doc_.tipo != Documento::Ninguno) {
        // The counter was never advanced for this document, so its number remains for the next
        // one. With nothing open, no line is printed and only the prepared customer data is
        // dropped.
        doc_ = DocumentoAbiertoDatos{};
        Registra({QStringLiteral("*** CANCELADO ***"), Raya(QLatin1Char('=')), QString()});
    }
    cliente_.clear();
    remito_.clear();
    encabezados_.remove(-1);
    Contesta(QStringLiteral("\x98"), {});
}

// ---------------------------------------------------------------------------
// Non-fiscal documents

void ModeloImpresoraFiscal::AbrirComprobanteNoFiscal()
{
    if (!Acepta(Operacion::AbrirComprobanteNoFiscal, true)) return;
    if (doc_.tipo != Documento::Ninguno) { RechazaComando(); return; }
    // The counter given is not advanced, because CierraDocumento numbers no document of this type,
    // and the title given here replaces the numbered one.
    AbreDocumento(Documento::NoFiscal, 0, Contador::TicketB, QStringLiteral("DOCUMENTO NO FISCAL"));
}

void ModeloImpresoraFiscal::ImprimirTextoNoFiscal(const QString& texto)
{
    if (!Acepta(Operacion::ImprimirTextoNoFiscal, true)) return;
    if (doc_.tipo != Documento::NoFiscal) { RechazaComando(); return; }
    Registra({texto.left(kAncho)});
    Contesta(QStringLiteral("I"), {});
}

void ModeloImpresoraFiscal::CerrarComprobanteNoFiscal()
{
    if (!Acepta(Operacion::CerrarComprobanteNoFiscal, true)) return;
    if (doc_.tipo != Documento::NoFiscal) { RechazaComando(); return; }
    CierraDocumento(QStringLiteral("NO VALIDO COMO FACTURA"));
}

// ---------------------------------------------------------------------------
// Reports and drawer

void ModeloImpresoraFiscal::ReporteZ()
{
    if (!Acepta(Operacion::ReporteZ, true)) return;
    if (doc_.tipo != Documento::Ninguno) { RechazaComando(); return; }
    ++numeroZ_;
    // The lines are built while the day's totals are still there. They are then reset before
    // Registra, so that the memory saved with the report already belongs to the new day; if the
    // report cannot be written, the totals and the number come back. The document counters go on
    // without a reset.
    const QStringList l{Raya(QLatin1Char('=')), FechaHoraFiscal().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                        QStringLiteral("INFORME DIARIO DE CIERRE Z  Nro %1").arg(numeroZ_, 4, 10, QLatin1Char('0')),
                        Raya(), Renglon(QStringLiteral("DOCUMENTOS"), QString::number(documentosDia_)),
                        Renglon(QStringLiteral("VENTAS"), Monto(ventasDia_)),
                        Renglon(QStringLiteral("ULTIMO TIQUE B/C"), Numero8(contadores_[Contador::TicketB])),
                        Renglon(QStringLiteral("ULTIMO TIQUE A"), Numero8(contadores_[Contador::TicketA])),
                        Raya(QLatin1Char('=')), QString()};
    ventasDia_ = lib::Importe();
    documentosDia_ = 0;
    Registra(l);
    Contesta(QStringLiteral("9"), {QString::number(numeroZ_)});
}

void ModeloImpresoraFiscal::ReporteX()
{
    if (!Acepta(Operacion::ReporteX, true)) return;
    if (doc_.tipo != Documento::Ninguno) { RechazaComando(); return; }
    // Has a sequence of its own and leaves the day's totals as they are, so it can be repeated
    // before the Z report.
    ++cantidadX_;
    Registra(QStringList{Raya(QLatin1Char('=')), FechaHoraFiscal().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                         QStringLiteral("INFORME X  Nro %1").arg(cantidadX_, 4, 10, QLatin1Char('0')), Raya(),
                         Renglon(QStringLiteral("DOCUMENTOS"), QString::number(documentosDia_)),
                         Renglon(QStringLiteral("VENTAS"), Monto(ventasDia_)), Raya(QLatin1Char('=')), QString()});
    Contesta(QStringLiteral("9"), {QString::number(cantidadX_)});
}

void ModeloImpresoraFiscal::AbrirCajon()
{
    if (!Acepta(Operacion::AbrirCajon, false)) return;
    Registra({QStringLiteral("[CAJON ABIERTO]")});
    // Counted after the line is saved, so an opening that failed is not included.
    ++aperturasCajon_;
    Contesta(QStringLiteral("{"), {});
}

// ---------------------------------------------------------------------------
// Status and queries

bool ModeloImpresoraFiscal::FaltaPapel()
{
    // Does not go through Acepta, which would clear the very flag being asked for. The answer is
    // about the last command, not about the roll at this moment.
    ExigeConexion(Operacion::FaltaPapel);
    return fPapel_;
}

bool ModeloImpresoraFiscal::ErrorImpresora()
{
    ExigeConexion(Operacion::ErrorImpresora);
    return fImpresora_;
}

bool ModeloImpresoraFiscal::ErrorComando()
{
    ExigeConexion(Operacion::ErrorComando);
    return fComando_;
}

QString ModeloImpresoraFiscal::Respuesta(int campo)
{
    ExigeConexion(Operacion::Respuesta);
    // Field 0 returns the whole reply joined by kFS. Fields 1 and 2 are the status, the data
    // starts at 3, and a field that does not exist reads as empty.
    if (campo == 0) return respuesta_.join(kFS);
    return respuesta_.value(campo);
}

QString ModeloImpresoraFiscal::DescripcionEstado(std::int32_t& estado)
{
    QStringList t;
    if (estado & kBitErrorImpresora) t << QStringLiteral("Error de impresora");
    if (estado & kBitSinPapel) t << QStringLiteral("Falta papel");
    if (estado & kBitErrorComando) t << QStringLiteral("Comando no valido");
    if (estado & kBitDocumento) t << QStringLiteral("Documento abierto");
    // The status bits come from the caller, but the reason is that of this printer's memory now.
    // It is added only when the status shows a printer error.
    if ((estado & kBitErrorImpresora) && fallaMemoria_ != FallaMemoria::Ninguna) t << TextoFallaMemoria();
    return t.isEmpty() ? QStringLiteral("Sin errores") : t.join(QStringLiteral(", "));
}

void ModeloImpresoraFiscal::ObtenerDatosInicializacion()
{
    if (!Acepta(Operacion::ObtenerDatosInicializacion, false)) return;
    // Each device has a registration number of its own, which its memory
    // keeps from the first time it is asked for.
    if (registro_.isEmpty()) {
        // Draws from 0 to 9999999 and pads to seven digits, so 42 gives "HSA0000042".
        registro_ = QStringLiteral("HSA%1").arg(QRandomGenerator::system()->bounded(10000000), 7, 10, QLatin1Char('0'));
        if (fallaMemoria_ == FallaMemoria::Ninguna)
            GuardaMemoria(antes_ = Memoria());
    }
    Contesta(QStringLiteral("s"), {QStringLiteral("30712345679"), QStringLiteral("HOTEL DEMO"),
                                   registro_, QStringLiteral("260101"),
                                   QStringLiteral("%1").arg(puntoVenta_, 4, 10, QLatin1Char('0')),
                                   QString(responsabilidad_)});
}

QDateTime ModeloImpresoraFiscal::FechaHoraFiscal()
{
    // AbreDocumento and the reports take their date here, so a failure planned for this operation
    // can also interrupt those commands. Without a date set in fecha_, the clock of the system is
    // used.
    ExigeConexion(Operacion::FechaHoraFiscal);
    return fecha_.isNull() ? QDateTime::currentDateTime() : fecha_;
}

void ModeloImpresoraFiscal::ConsultarEstado()
{
    if (!Acepta(Operacion::ConsultarEstado, false)) return;
    // New paper is noticed only when the status is asked for; until then printing commands keep
    // being refused. It is used up by one refill.
    if (repone_ && sinPapel_) {
        sinPapel_ = false;
        repone_ = false;
    }
    // Acepta cleared the flag, and this query needs no paper, so the real state of the roll has to
    // be put back before answering.
    fPapel_ = sinPapel_;
    Contesta(QStringLiteral("*"), {QString::number(contadores_[Contador::TicketB]), QStringLiteral("0"),
                                   QString::number(contadores_[Contador::TicketA]), QString::number(numeroZ_)});
}

void ModeloImpresoraFiscal::ConsultarNumeros()
{
    if (!Acepta(Operacion::ConsultarNumeros, false)) return;
    QStringList campos;
    // The reply has fixed places from field 3 to field 20, and those with no counter here stay at
    // "0". Field f is at index f - 3, so field 13 is campos[10].
    for (int f = 3; f <= 20; ++f) campos << QStringLiteral("0");
    campos[13 - 3] = QString::number(contadores_[Contador::NotaCreditoB]);
    campos[14 - 3] = QString::number(contadores_[Contador::NotaCreditoA]);
    campos[20 - 3] = QString::number(contadores_[Contador::Remito]);
    Contesta(QStringLiteral("\x8A"), campos);
}

}  // namespace platform::fiscal
