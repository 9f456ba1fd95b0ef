#include "database/db_dll.h"
