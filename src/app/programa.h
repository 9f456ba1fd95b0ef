// The whole run of the program: the application object, the operator, the
// entry (connection, cash register, cash opening), the control window and
// its event loop. main() only calls it.
//
//   return app::Programa(argc, argv);            // the operator on screen
//   return app::Programa(argc, argv, &guion);    // another operator (a scripted run)
//
// The exit status: 0 for a run that ended normally, an opening the
// operator cancelled or a stop by signal (SIGTERM, SIGINT, SIGHUP) at any
// moment, the start's refusals included; 1 for a start that was refused
// (another copy runs, no connection, login refused, required settings
// missing). Every path releases
// the run's resources before the application object goes.
#pragma once

namespace platform::ui { class Operador; }

namespace app {

int Programa(int argc, char** argv, platform::ui::Operador* operador = nullptr);

}  // namespace app
