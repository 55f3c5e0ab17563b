#include "ui/number_text.h"

#include <QLocale>

namespace elev::ui {

QString HundredthsText(int64_t value) {
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    QString text = QString::number(magnitude / 100);
    const unsigned cents = unsigned(magnitude % 100);
    if (cents != 0) {
        text += QLocale().decimalPoint();
        text += QLatin1Char(char('0' + cents / 10));
        if (cents % 10 != 0)
            text += QLatin1Char(char('0' + cents % 10));
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString ShortestText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

} // namespace elev::ui
