// The program's common headers and those every test program includes:
// GoogleTest, GoogleMock and the shared test support (see
// cmake/Recepcion.cmake). QTest stays out: its headers read each test
// program's own QT_TESTCASE_BUILDDIR, so a header compiled for one program
// would not serve another.
#include "programa.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ui/operadorguionado.h"
#include "support/testdb.h"
