// A statement refused as too long for a column (native 8152) is told by
// the field it would not fit: the engines' own words name none (or name
// only a type). The program's database layer, which knows the tables' widths,
// gives the connections the describer once; a connection then tells such a
// refusal, of any text it runs (a batch too), in its words.
#pragma once

#include <QString>

namespace adodb {

// Given the text that failed, the refusal in the operator's words (empty:
// the engine's words stay). Plain function: the same for every connection.
using DescriptorTruncamiento = QString (*)(const QString& texto);

void DescribeTruncamientos(DescriptorTruncamiento descriptor);
DescriptorTruncamiento DescriptorDeTruncamientos();

}  // namespace adodb
