#include "ui/number_text.h"

#include "tools/number_text.h"

#include <QLocale>

namespace elev::ui {

QString DecimalSeparator() {
    return QLocale().decimalPoint();
}

QString HundredthsText(int64_t value) {
    return QString::fromStdString(FormatHundredths(value, DecimalSeparator().toStdString()));
}

QString ShortestText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace elev::ui
