/*
 * Passes the locale's decimal separator to the model's formatter and converts between Qt and
 * standard strings.
 */
#include "ui/number_text.h"

#include "model/number_text.h"

#include <QLocale>

namespace elev::ui {

QString DecimalSeparator() {
    return QLocale().decimalPoint();
}

QString HundredthsText(int64_t value) {
    return QString::fromStdString(FormatHundredths(value, DecimalSeparator().toStdString()));
}

} // namespace elev::ui
