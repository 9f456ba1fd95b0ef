/*
 * Shows the connection dialog, fills it from the registered connections, and hands the chosen
 * server, database, user, password and platform back to the caller. CorreFrmAcceso drives it: it
 * loads the caller's data into the boxes, runs the window through the operator object and copies
 * the boxes back when the window closes. Inside the dialog, picking a list entry looks it up into
 * buscada_ and spreads it over the boxes. Accepting searches by a "DATABASE / SERVER" key and runs
 * the register step when nothing is found. Registering opens and closes the connection held by
 * gDB(), which is shared state outside the dialog.
 */
#include "database/frmacceso.h"

#include "database/db_dll.h"
#include "platform/sql/servername.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"

#include <QComboBox>
#include <algorithm>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ui = platform::ui;
using platform::lib::FuncionesGenerales;

namespace database {

int PlataformaDeServidor(const QString& servidor)
{
    return adodb::PlatformOf(servidor);
}

}  // namespace database

namespace {

// Gives the upper-case host part that the lookup keys are built from: " srv01:1450 " becomes
// "SRV01". The cut is at the first colon; without one the whole trimmed name is returned.
QString ServidorSinPuerto(const QString& servidor)
{
    const QString s = servidor.toUpper().trimmed();
    const qsizetype p = s.indexOf(u':');
    return p < 0 ? s : s.left(p);
}

}  // namespace

// The order matters here: widgets first, then signal connections, then the list fill. LlenarList
// selects a row, and the row signal is what copies that entry into the boxes, so it must already
// be connected.
FrmAcceso::FrmAcceso(QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));

    auto* framAcceso = new QFrame(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    framAcceso->setFrameShape(QFrame::StyledPanel);
    // Each box is a child of framAcceso, which deletes it; the member pointers only refer to it.
    auto caja = [&](const char* nombre, const QString& texto, const QString& tip) {
        auto* e = new QLineEdit(texto, framAcceso);
        e->setObjectName(QString::fromLatin1(nombre));
        e->setToolTip(tip);
        return e;
    };
    TxtUserId = caja("TxtUserId", QStringLiteral(" "), QStringLiteral("Ingrese el nombre de usuario"));
    TxtUserPassword = caja("TxtUserPassword", QString(), QStringLiteral("Ingrese la contraseña"));
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtDbName = caja("TxtDbName", QString(), QStringLiteral("ingrese el nombre de la base de datos"));
    TxtServidor = caja("TxtServidor", QString(), QStringLiteral("ingrese el nombre del servidor e instancia"));
    CboPlataformaDB = new QComboBox(framAcceso);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    // The engines this program speaks; the choice becomes the server name
    // that selects the engine.
    CboPlataformaDB->addItem(QStringLiteral("SQL Server"), 0);
    // The item data is the platform number, which is not the position: SQLite is 2 at index 1 and
    // PostgreSQL is 3 at index 2. Code must go through findData and currentData, not the index.
    CboPlataformaDB->addItem(QStringLiteral("SQLite (archivo)"), 2);
    CboPlataformaDB->addItem(QStringLiteral("PostgreSQL"), 3);
    TxtPuerto = caja("TxtPuerto", QStringLiteral("1433"), QStringLiteral("Ingrese el Puerto "));

    auto* rejilla = new QGridLayout(framAcceso);
    rejilla->addWidget(new QLabel(QStringLiteral("Usuario"), framAcceso), 0, 0);
    rejilla->addWidget(TxtUserId, 0, 1, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Contraseña"), framAcceso), 1, 0);
    rejilla->addWidget(TxtUserPassword, 1, 1, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Base de Datos"), framAcceso), 2, 0);
    rejilla->addWidget(TxtDbName, 2, 1, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Servidor"), framAcceso), 3, 0);
    rejilla->addWidget(TxtServidor, 3, 1, 1, 2);
    rejilla->addWidget(new QLabel(QStringLiteral("Plataforma"), framAcceso), 4, 0);
    rejilla->addWidget(CboPlataformaDB, 4, 1);
    rejilla->addWidget(TxtPuerto, 4, 2);

    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));

    CmdRegistrar = new QPushButton(QStringLiteral("Registrar"), this);
    CmdRegistrar->setObjectName(QStringLiteral("CmdRegistrar"));
    bcAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    bcAceptar->setObjectName(QStringLiteral("bcAceptar"));
    bcCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bcCancelar->setObjectName(QStringLiteral("bcCancelar"));
    QFont negrita = bcAceptar->font();
    negrita.setBold(true);
    bcAceptar->setFont(negrita);
    bcCancelar->setFont(negrita);
    // Push buttons in a QDialog are auto-default, so Enter in a text box would press one of them.
    // Turning this off on all three leaves Enter without a button to trigger.
    bcAceptar->setAutoDefault(false);
    bcCancelar->setAutoDefault(false);
    CmdRegistrar->setAutoDefault(false);

    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(new QLabel(QStringLiteral("Complete los datos de conexion"), this));
    izquierda->addWidget(framAcceso);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(new QLabel(QStringLiteral("Conexiones registradas"), this));
    derecha->addWidget(lstBases);
    auto* arriba = new QHBoxLayout;
    arriba->addLayout(izquierda);
    arriba->addLayout(derecha);
    auto* botones = new QHBoxLayout;
    botones->addWidget(CmdRegistrar);
    botones->addStretch();
    botones->addWidget(bcAceptar);
    botones->addWidget(bcCancelar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(arriba);
    todo->addLayout(botones);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(bcAceptar, &QPushButton::clicked, this, &FrmAcceso::bcAceptar_Click);
    connect(bcCancelar, &QPushButton::clicked, this, &FrmAcceso::bcCancelar_Click);
    connect(CmdRegistrar, &QPushButton::clicked, this, &FrmAcceso::CmdRegistrar_Click);
    // Clearing the list reports row -1; the test keeps that from reloading the boxes with no entry
    // selected.
    connect(lstBases, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (fila >= 0)
            AsignarDatosBase();
    });
    // Clicking the row that is already current does not change the row, so this connection is what
    // reloads the boxes after they were edited.
    connect(lstBases, &QListWidget::itemClicked, this, [this] { AsignarDatosBase(); });
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] {
        AsignarDatosBase();
        bcAceptar_Click();
    });
    // Emptying one of these boxes brings its prompt back at once. The user box is left out and
    // gets its prompt from eventFilter, when it receives the focus.
    for (QLineEdit* e : {TxtDbName, TxtServidor, TxtUserPassword})
        connect(e, &QLineEdit::textChanged, this, [this, e] { MensajeInicial(e); });
    TxtUserId->installEventFilter(this);

    // Load: centre, fill the list, show the prompts.
    adjustSize();
    // The final size must be known first, hence adjustSize above. With a screen centre of (959,
    // 519) and a 600 x 300 dialog, whose own centre is (299, 149), the corner goes to (660, 370).
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        move(pantalla->availableGeometry().center() - rect().center());
    LlenarList();
    // This runs after the list fill because loading an entry blanks the user and password boxes.
    for (QLineEdit* e : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor})
        MensajeInicial(e);
}

bool FrmAcceso::eventFilter(QObject* objeto, QEvent* evento)
{
    // The event is only observed: the base class result is returned, so the box still handles its
    // focus as usual.
    if (objeto == TxtUserId && evento->type() == QEvent::FocusIn)
        MensajeInicial(TxtUserId);
    return QDialog::eventFilter(objeto, evento);
}

// The prompt is real text in the box, not a placeholder, so text() can return it; bcAceptar_Click
// compares the user box with it for that reason. The password box has no prompt and gets an empty
// string.
QString FrmAcceso::Prompt(const QLineEdit* caja) const
{
    if (caja == TxtUserId)
        return QStringLiteral("Ingrese el usuario");
    if (caja == TxtDbName)
        return QStringLiteral("ingrese el nombre de la base de datos");
    if (caja == TxtServidor)
        return QStringLiteral("ingrese el nombre del servidor e instancia");
    return QString();
}

void FrmAcceso::MensajeInicial(QLineEdit* ObjTxt)
{
    // setText below emits textChanged, which calls this method again; enMensaje_ stops that nested
    // call.
    if (!ObjTxt || enMensaje_)
        return;
    const QString prompt = Prompt(ObjTxt);
    if (ObjTxt->text() == prompt || ObjTxt->text().trimmed().isEmpty()) {
        enMensaje_ = true;
        ObjTxt->setText(prompt);
        QPalette p = ObjTxt->palette();
        p.setColor(QPalette::Text, QColor(2, 0, 0));
        ObjTxt->setPalette(p);
        // Selecting the whole prompt lets the first typed character replace it.
        ObjTxt->setSelection(0, static_cast<int>(ObjTxt->text().trimmed().size()));
        ObjTxt->update();
        enMensaje_ = false;
    }
}

// Rebuilds the list from the registered connections; with no file the list stays empty. Selecting
// the first row has a side effect: through currentRowChanged it overwrites the server, database
// and port boxes and blanks user and password.
void FrmAcceso::LlenarList()
{
    lstBases->clear();
    if (!QFileInfo::exists(database::BasesRegistradas::Ruta()))
        return;
    lstBases->addItems(database::BasesRegistradas::Nombres());
    if (lstBases->count() > 0)
        lstBases->setCurrentRow(0);
}

// On a miss buscada_ keeps its earlier content and nothing is reported. A caller that must detect
// a miss clears buscada_.Servidor beforehand and tests whether it is still empty, as both click
// handlers do.
void FrmAcceso::DatosBase(const QString& Nombre)
{
    database::ConexionRegistrada c;
    if (database::BasesRegistradas::Busca(Nombre, c))
        buscada_ = c;
}

void FrmAcceso::AsignarDatosBase()
{
    const QListWidgetItem* item = lstBases->currentItem();
    DatosBase(item ? item->text().trimmed() : QString());
    QString servidor = buscada_.Servidor;
    const qsizetype p = servidor.indexOf(u':');
    // A stored "srv01:1450" is split into port "1450" and server "SRV01". The port has to be taken
    // before servidor is overwritten with the shortened name.
    if (p >= 0) {
        puerto_ = servidor.mid(p + 1);
        servidor = ServidorSinPuerto(servidor);
    }
    TxtServidor->setText(servidor);
    TxtUserId->setText(QString());
    TxtUserPassword->setText(QString());
    TxtDbName->setText(buscada_.DbName);
    TxtPuerto->setText(puerto_);
}

void FrmAcceso::bcAceptar_Click()
{
    // Every engine needs a user: an empty box (or its prompt) is refused.
    const QString usuario = TxtUserId->text().trimmed();
    if (usuario.isEmpty() || usuario == Prompt(TxtUserId)) {
        ui::MsgBox(QStringLiteral("Debe ingresar el nombre de usuario"), ui::vbExclamation,
                   QStringLiteral("Control de Acceso"));
        TxtUserId->setFocus();
        return;
    }
    // The key must have the same form as the one CmdRegistrar_Click registers: database "ventas"
    // on "srv01:1450" gives "VENTAS / SRV01".
    const QString nombre = TxtDbName->text().toUpper().trimmed() + QStringLiteral(" / ")
        + ServidorSinPuerto(TxtServidor->text());
    buscada_.Servidor.clear();
    DatosBase(nombre);
    if (buscada_.Servidor.isEmpty())
        CmdRegistrar_Click();
    // Aceptar is set before closing because CorreFrmAcceso copies it from the window in its
    // closing callback.
    Aceptar = true;
    hide();
    done(QDialog::Accepted);
}

// QDialog also routes the title bar's close button here, so leaving that way clears Aceptar just
// as Esc does.
void FrmAcceso::reject()
{
    Aceptar = false;
    QDialog::reject();
}

void FrmAcceso::bcCancelar_Click()
{
    // done() does not pass through reject(), so the flag has to be cleared here as well.
    Aceptar = false;
    hide();
    done(QDialog::Rejected);
}

// Tests a login by opening a connection with it and closing it again; true means it opened. It
// uses the connection of gDB(), so one that was already open is closed and not reopened.
bool FrmAcceso::ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                  const QString& Password, const QString& Proveedor)
{
    DB_Dll& db = gDB();
    bool resultado = true;
    if (db.gOpenFlag && !db.gCnn.Close().ok())
        resultado = false;
    // The text begins like "PROVIDER=SQLOLEDB;Server=SRV01;Database =VENTAS;", followed by user
    // and password. Everything travels in this string, which is why the other two arguments of
    // Open are empty.
    const QString texto = QStringLiteral("PROVIDER=") + Proveedor + u';' + QStringLiteral("Server=") + Servidor + u';'
        + QStringLiteral("Database =") + Dbname + u';' + QStringLiteral("UId=") + Usuario + u';'
        + QStringLiteral("Pwd=") + Password + u';';
    if (!db.gCnn.Open(texto, QString(), QString()).ok())
        resultado = false;
    if (resultado)
        db.gCnn.Close();
    return resultado;
}

QString FrmAcceso::HerramientaODBC()
{
    return platform::lib::Estacion::CarpetaPrograma() + QStringLiteral("/RegistraODBC");
}

// Registers the connection in the boxes once one of two logins has worked. An existing key or a
// failed connection ends with a message and nothing is written. bcAceptar_Click also calls it when
// its own lookup finds nothing.
void FrmAcceso::CmdRegistrar_Click()
{
    DB_Dll& db = gDB();
    const QString servidorNombre = ServidorSinPuerto(TxtServidor->text());
    const QString nombre = TxtDbName->text().toUpper().trimmed() + QStringLiteral(" / ") + servidorNombre;
    buscada_.Servidor.clear();
    DatosBase(nombre);
    if (!buscada_.Servidor.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "), ui::vbInformation,
                   QStringLiteral("Atencion"));
        return;
    }
    // A port that converts to 0 becomes 1433, and decimals are cut off: 1450.7 gives "1450".
    const double puerto = FuncionesGenerales::TextoAImporte(TxtPuerto->text()).ADouble();
    puerto_ = QString::number(puerto == 0 ? 1433 : static_cast<long long>(puerto));
    // The trimmed texts are the ones used from here on, both to connect and to register.
    for (QLineEdit* e : {TxtServidor, TxtUserId, TxtUserPassword, TxtDbName})
        e->setText(e->text().trimmed());

    // The first attempt uses the upper-case database name as user and password too. Only if that
    // fails are the typed user and password tried.
    bool registrar = ExisteBaseDeDatos(TxtServidor->text(), TxtDbName->text().toUpper(), TxtDbName->text().toUpper(),
                                       TxtDbName->text().toUpper(), QStringLiteral("SQLOLEDB"));
    if (!registrar) {
        if (db.gOpenFlag)
            db.gCnn.Close();
        // These values stay in the gDB() object after this method ends, even when the connection
        // fails. gOpenFlag is what tells whether the attempt succeeded.
        db.gServidor = TxtServidor->text();
        db.gUsuario = TxtUserId->text();
        db.gUserPassWord = TxtUserPassword->text();
        db.gDBName = TxtDbName->text();
        db.OpenServerADODB(false, adodb::adUseClient, QString(), true, true);
        registrar = db.gOpenFlag;
        if (!registrar) {
            ui::MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text()
                           + QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                       ui::vbInformation, QStringLiteral("AVISO AL OPERADOR"));
            return;
        }
    }
    // The register step stores the database name in the user and password
    // fields; the typed login and password are never written.
    database::BasesRegistradas::RegistrarConexion(nombre, TxtDbName->text(), TxtDbName->text(), TxtDbName->text(),
                                                  TxtServidor->text());
    const QString herramienta = HerramientaODBC();
    // The tool is optional and runs detached, so its result is not awaited. It receives one single
    // argument, such as "Server=SRV01;DB=VENTAS;".
    if (QFileInfo(herramienta).isExecutable()) {
        QProcess::startDetached(herramienta, {QStringLiteral("Server=") + TxtServidor->text() + QStringLiteral(";DB=")
                                              + db.gDBName + u';'});
    }
    // The second attempt leaves its connection open, since it served only to check the login; it
    // is closed here before the list is reloaded.
    db.gCnn.Close();
    LlenarList();
}

// An empty command line throws ErrorDB, while a program that cannot start returns false, so
// callers have two failure paths. The exit code is not read: true does not mean that the program
// succeeded.
bool FrmAcceso::EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto)
{
    QStringList partes = QProcess::splitCommand(Archivo);
    if (partes.isEmpty())
        throw ErrorDB(53, QStringLiteral("No se encontró el archivo"), QStringLiteral("frmAcceso"));
    QProcess proceso;
    const QString programa = partes.takeFirst();
    proceso.start(programa, partes);
    if (!proceso.waitForStarted()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    while (!proceso.waitForFinished(100))
        QCoreApplication::processEvents();
    return true;
}

// datos is both input and output. The two callbacks hold it by reference, so it must stay alive
// until the window has closed.
void CorreFrmAcceso(DatosAcceso& datos)
{
    ui::FabricaVentana f;
    f.nombre = QStringLiteral("frmAcceso");
    f.crear = [&datos](QWidget* padre) -> QObject* {
        auto* w = new FrmAcceso(padre);
        // These assignments come after the constructor and so replace what it loaded from the
        // first registered connection.
        w->TxtDbName->setText(datos.DbName);
        w->TxtServidor->setText(datos.Servidor);
        w->TxtUserId->setText(datos.UserId);
        w->TxtUserPassword->setText(datos.UserPassword);
        // findData returns -1 for a platform that is not in the combo, and max turns that into
        // index 0, SQL Server. Platform 3 is found at index 2.
        w->CboPlataformaDB->setCurrentIndex(
            std::max(0, w->CboPlataformaDB->findData(database::PlataformaDeServidor(datos.Servidor))));
        return w;
    };
    f.alCerrar = [&datos](QObject* ventana, int) {
        auto* w = qobject_cast<FrmAcceso*>(ventana);
        if (!w)
            return;
        // The boxes are copied back after a cancel too, so the other fields count as a choice only
        // when Aceptar is true.
        datos.Aceptar = w->Aceptar;
        datos.DbName = w->TxtDbName->text();
        datos.Servidor = w->TxtServidor->text();
        datos.UserId = w->TxtUserId->text();
        datos.UserPassword = w->TxtUserPassword->text();
        // The platform comes from the combo's item data, not from the server name, so it can
        // differ from what PlataformaDeServidor gives for the same server.
        datos.Plataforma = w->CboPlataformaDB->currentData().toInt();
    };
    // Starting from false means that a window which is not a FrmAcceso, where the callback returns
    // early, counts as not accepted.
    datos.Aceptar = false;
    ui::operador().Ventana(f);
}
