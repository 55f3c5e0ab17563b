#pragma once

#include <QString>
#include <cstdint>

namespace elev::ui {

// The user's locale's decimal separator, as the number boxes read and write it.
QString DecimalSeparator();

// A stored height (hundredths) as the window shows it: value / 100 in its shortest decimal
// form with the user's decimal separator and no grouping: 100 -> "1", 1250 -> "12.5",
// -32768 -> "-327.68", -5 -> "-0.05".
QString HundredthsText(int64_t value);

} // namespace elev::ui
