// A demo hotel dated on today, for the tests of what the program dates by
// the clock (the cash opening's proposed date, a stay's nights, the
// reservations of the coming days): the demo as `recepcion-demo` makes it
// on the day the test runs.
#pragma once

#include <QDate>
#include <QString>
#include <string>

namespace testsupport {

// A new database with the suite's schema and the demo hotel's rows dated on
// today on the database's clock (the server's); `dia` gets that day.
QString FreshDemoDatabaseOfToday(const std::string& engine, QDate* dia = nullptr);

}  // namespace testsupport
