// Every link a subsystem declares for the program to fill is filled by the
// program's own assembly (InstalaSubsistemas), as ./run builds it: a link
// left empty would keep a behaviour that exists and is tested with a
// stand-in from ever happening in the program. A link that stays empty on
// purpose is named below with the reason.
#include "controlwindow/control_fixture.h"

#include "account/camposcuenta.h"
#include "account/cuentahabitacion.h"
#include "account/instalacuenta.h"
#include "fiscal/rt_prnfiscalh.h"
#include "app/ventana/programa.h"
#include "generation/fasescierre.h"
#include "generation/generacion.h"
#include "generation/instalageneracion.h"
#include "generation/servicioscierre.h"
#include "rooms/cuadrohabitaciones.h"
#include "rooms/vistacuadrohabitaciones.h"
#include "workflow/comandoscuenta.h"
#include "workflow/flujocuenta.h"

#include <cstddef>
#include <functional>
#include <type_traits>

using controlwindow::FrmCrtolHotel;

namespace {

// The members of a struct of links, walked without naming them, so that a
// link added later is checked too.
struct Cualquiera {
    // Converts to whatever type a member asks for, so one value can stand as the initializer of
    // any member. It is declared without a body because it is used only inside a requires
    // expression, which is never evaluated; calling it for real would fail to link.
    template <class T>
    operator T() const;
};

// Counts the members of T at compile time by trying to brace-initialize it with one more
// placeholder each round. The pack A holds the placeholders already accepted. For a struct of
// three std::function members, one, two and three placeholders compile and four do not, so A has
// three entries and the result is 3. T has to be an aggregate, and an array member would count
// once per element, because its braces can be left out.
template <class T, class... A>
constexpr std::size_t Miembros()
{
    // An initializer list that is too long makes the requires expression false instead of stopping
    // the build. The if constexpr then drops the recursive call, which is what ends the recursion.
    if constexpr (requires { T{A{}..., Cualquiera{}}; })
        return Miembros<T, A..., Cualquiera>();
    else
        return sizeof...(A);
}

// The answer for a member that is not a std::function; Vacios passes over such members.
template <class T>
struct EsFuncion : std::false_type {};
// Matches a plain std::function of any signature. A reference or const type would fall to the
// general case above, so the caller strips those first.
template <class R, class... A>
struct EsFuncion<std::function<R(A...)>> : std::true_type {};

// Calls f with the position, from 0, and a reference to each member of t, in declaration order. A
// structured binding must have exactly as many names as the struct has members, hence one branch
// for each count. The bindings are references, so f sees the members of the struct itself and not
// copies.
template <class T, class F>
void CadaMiembro(T& t, F&& f)
{
    // Being constexpr, the count can select a branch while the template is compiled.
    constexpr std::size_t n = Miembros<T>();
    // Without this limit a struct of 25 members would match no branch, f would never be called,
    // and the test would pass with nothing checked. To raise it, add the branch for the new count
    // as well.
    static_assert(n > 0 && n <= 24, "a struct of links of 1 to 24 members");
    // Only the branch for the actual count is instantiated. With an ordinary if, the other
    // bindings would have the wrong number of names and would not compile.
    if constexpr (n == 1) {
        auto& [m0] = t;
        f(0, m0);
    }
    else if constexpr (n == 2) {
        auto& [m0, m1] = t;
        f(0, m0); f(1, m1);
    }
    else if constexpr (n == 3) {
        auto& [m0, m1, m2] = t;
        f(0, m0); f(1, m1); f(2, m2);
    }
    else if constexpr (n == 4) {
        auto& [m0, m1, m2, m3] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3);
    }
    else if constexpr (n == 5) {
        auto& [m0, m1, m2, m3, m4] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4);
    }
    else if constexpr (n == 6) {
        auto& [m0, m1, m2, m3, m4, m5] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5);
    }
    else if constexpr (n == 7) {
        auto& [m0, m1, m2, m3, m4, m5, m6] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6);
    }
    else if constexpr (n == 8) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7);
    }
    else if constexpr (n == 9) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8);
    }
    else if constexpr (n == 10) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9);
    }
    else if constexpr (n == 11) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10);
    }
    else if constexpr (n == 12) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11);
    }
    else if constexpr (n == 13) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11); f(12, m12);
    }
    else if constexpr (n == 14) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11); f(12, m12); f(13, m13);
    }
    else if constexpr (n == 15) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11); f(12, m12); f(13, m13); f(14, m14);
    }
    else if constexpr (n == 16) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11); f(12, m12); f(13, m13); f(14, m14); f(15, m15);
    }
    else if constexpr (n == 17) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11); f(12, m12); f(13, m13); f(14, m14); f(15, m15); f(16, m16);
    }
    else if constexpr (n == 18) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11); f(12, m12); f(13, m13); f(14, m14); f(15, m15); f(16, m16); f(17, m17);
    }
    else if constexpr (n == 19) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11); f(12, m12); f(13, m13); f(14, m14); f(15, m15); f(16, m16); f(17, m17); f(18, m18);
    }
    else if constexpr (n == 20) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11); f(12, m12); f(13, m13); f(14, m14); f(15, m15); f(16, m16); f(17, m17); f(18, m18); f(19, m19);
    }
    else if constexpr (n == 21) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11); f(12, m12); f(13, m13); f(14, m14); f(15, m15); f(16, m16); f(17, m17); f(18, m18); f(19, m19); f(20, m20);
    }
    else if constexpr (n == 22) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11); f(12, m12); f(13, m13); f(14, m14); f(15, m15); f(16, m16); f(17, m17); f(18, m18); f(19, m19); f(20, m20); f(21, m21);
    }
    else if constexpr (n == 23) {
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11); f(12, m12); f(13, m13); f(14, m14); f(15, m15); f(16, m16); f(17, m17); f(18, m18); f(19, m19); f(20, m20); f(21, m21); f(22, m22);
    }
    else if constexpr (n == 24) {
        // The largest count handled, matching the upper limit in the assertion at the top; a
        // longer struct needs a further branch here.
        auto& [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12, m13, m14, m15, m16, m17, m18, m19, m20, m21, m22, m23] = t;
        f(0, m0); f(1, m1); f(2, m2); f(3, m3); f(4, m4); f(5, m5); f(6, m6); f(7, m7); f(8, m8); f(9, m9); f(10, m10); f(11, m11); f(12, m12); f(13, m13); f(14, m14); f(15, m15); f(16, m16); f(17, m17); f(18, m18); f(19, m19); f(20, m20); f(21, m21); f(22, m22); f(23, m23);
    }
}

// The positions of the links of `enlaces` left empty.
template <class T>
std::vector<int> Vacios(T& enlaces)
{
    // Positions are collected, rather than a yes or no, so that a failed comparison prints which
    // members are empty.
    std::vector<int> vacios;
    // The position counts all members, including those that are not links. In a struct made of an
    // int, a filled function and an empty function, the result is {2}.
    CadaMiembro(enlaces, [&vacios](int i, auto& miembro) {
        // The parameter is a reference, so its type is stripped to the bare std::function before
        // the test. The check must be if constexpr, because a member of some other type may have
        // no operator ! to compile.
        if constexpr (EsFuncion<std::remove_cvref_t<decltype(miembro)>>::value)
            if (!miembro)
                vacios.push_back(i);
    });
    // An empty vector means that no std::function member was found unassigned.
    return vacios;
}

// Runs once for each engine and keeps the program's window in the `ventana` of the base fixture.
class EnlacesAsignados : public controltest::ControlFixture {
protected:
    FrmCrtolHotel& AbrePrograma()
    {
        // The window comes from the program's own assembly; installing the subsystems here by hand
        // would test the fixture's links instead of the program's.
        ventana.reset(programatest::CreaVentanaDelPrograma());
        // The reference stays valid only while `ventana` holds this window, until the next reset.
        return *ventana;
    }
};

TEST_P(EnlacesAsignados, ElProgramaAsignaCadaEnlace)
{
    // Set before the window is created, so that the setting is already in place while the program
    // is assembled.
    Cfg("TRUF_PideDatosMesas", "NO");
    // The loading switches the fiscal printer's test mode off through the
    // station's printer link.
    Rt_PrnFiscalH::ModoPrueba(true);
    // Test mode was switched on just before this call. If it had been off already, the check that
    // follows would pass even with the printer link empty.
    FrmCrtolHotel& w = AbrePrograma();
    EXPECT_FALSE(Rt_PrnFiscalH::EnModoPrueba()) << "ImpresoraFiscalEstacion::ModoPrueba";

    // Structs of links, every member checked.
    account::CuentaHabitacion* cuenta = account::CuentaDe(w);
    account::CamposCuenta* campos = account::CamposDe(w);
    // The assertions on these two pointers stop the test here, since the checks below dereference
    // them.
    ASSERT_NE(cuenta, nullptr);
    ASSERT_NE(campos, nullptr);
    // A failure shows zero-based positions: {2} means the third member declared in the struct
    // named at the end of the line.
    EXPECT_EQ(Vacios(cuenta->Enlaces()), std::vector<int>{}) << "account::EnlacesCuenta";
    EXPECT_EQ(Vacios(cuenta->Servicios()), std::vector<int>{}) << "account::ServiciosCuenta";
    EXPECT_EQ(Vacios(campos->Enlaces()), std::vector<int>{}) << "account::EnlacesCampos";
    EXPECT_EQ(Vacios(campos->Servicios()), std::vector<int>{}) << "account::ServiciosCampos";
    // This struct is reached without the window, yet it has to be read after AbrePrograma, because
    // the assembly is what fills it.
    EXPECT_EQ(Vacios(generation::ServiciosCierre()), std::vector<int>{}) << "generation::Servicios";

    // Links that are members of a class, by name.
    auto* tab = account::TabCuentaDe(w);
    ASSERT_NE(tab, nullptr);
    auto& gen = generation::Generacion(w);
    auto* flujo = workflow::FlujoDe(w);
    auto* comandos = workflow::ComandosDe(w);
    auto* tablero = static_cast<rooms::VistaCuadroHabitaciones*>(w.Panel(controlwindow::TabCuadro));
    // These pointers are read while the table below is built, so a null one has to end the test
    // first. The static_cast of the board's panel does not check the type: TabCuadro has to hold a
    // VistaCuadroHabitaciones.
    ASSERT_NE(flujo, nullptr);
    ASSERT_NE(comandos, nullptr);
    ASSERT_NE(tablero, nullptr);
    // The board's links belong to the CuadroHabitaciones inside the view, not to the view itself.
    rooms::CuadroHabitaciones& cuadro = tablero->Cuadro();
    // These classes are not walked like the structs above, so a link added to one of them is
    // checked only once it gets a row here. Each bool is taken as the table is built, after the
    // program has been assembled.
    const struct {
        const char* nombre;
        bool asignado;
    } enlaces[] = {
        {"TabCuenta::PreparaGrilla", bool(tab->PreparaGrilla)},
        {"TabCuenta::Botonera", bool(tab->Botonera)},
        {"GeneracionComprobante::MenuOpciones", bool(gen.MenuOpciones)},
        {"GeneracionComprobante::FinalizarReservaHabitacion", bool(gen.FinalizarReservaHabitacion)},
        {"generation::PagosDe", bool(generation::PagosDe())},
        {"FlujoCuenta::EligeCuentaACobrar", bool(flujo->EligeCuentaACobrar)},
        {"FlujoCuenta::AbreCajon", bool(flujo->AbreCajon)},
        {"FlujoCuenta::TerminaPrograma", bool(flujo->TerminaPrograma)},
        {"ComandosCuenta::ImprimirComanda", bool(comandos->ImprimirComanda)},
        {"ComandosCuenta::CambiarMesas", bool(comandos->CambiarMesas)},
        {"ComandosCuenta::UnificarMesas", bool(comandos->UnificarMesas)},
        {"ComandosCuenta::CargaCpteAPasar", bool(comandos->CargaCpteAPasar)},
        {"ComandosCuenta::ReservaMesa", bool(comandos->ReservaMesa)},
        {"ComandosCuenta::VentanaClienteEventual", bool(comandos->VentanaClienteEventual)},
        {"ComandosCuenta::EstadoMesa", bool(comandos->EstadoMesa)},
        {"CuadroHabitaciones::AbreCuenta", bool(cuadro.AbreCuenta)},
        {"CuadroHabitaciones::ImprimirReserva", bool(cuadro.ImprimirReserva)},
        {"CuadroHabitaciones::AlCargar", bool(cuadro.AlCargar)},
        {"CuadroHabitaciones::ReabreEstadisticas", bool(cuadro.ReabreEstadisticas)},
    };
    // EXPECT lets the loop go on after a failure, so a single run names every empty link in the
    // table.
    for (const auto& e : enlaces)
        EXPECT_TRUE(e.asignado) << e.nombre << " is left empty";
}

// Repeats the test for each engine that testsupport::Engines() returns, each time with a newly
// created window.
INSTANTIATE_TEST_SUITE_P(Motores, EnlacesAsignados, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
