/*
 * Turns the state of a list of controls into one string in the settings store and back. On
 * remember(), ChoiceOf makes a tagged text of each control, and the texts are percent-encoded and
 * joined with "&". On restore(), the string is split and Apply sets the controls by position, so
 * both directions rely on the same order of controls.
 */
#include "ui/remembered_choices.h"

#include "ui/settings_store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QUrl>

namespace elev::ui {
namespace {

// Each control's choice as text: "t" and the text, "i" and the row, "c" and 0 or 1.
QString ChoiceOf(const QWidget* w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return QStringLiteral("t") + line->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return QStringLiteral("i") + QString::number(combo->currentIndex());
    if (const auto* check = qobject_cast<const QCheckBox*>(w))
        return QStringLiteral("c") + QString::number(check->isChecked() ? 1 : 0);
    // Another kind of widget gives an empty choice, which still takes its place in the list, and
    // Apply leaves such a widget alone.
    return QString();
}

// The letter must fit the control's kind, so "i2" meant for a combo box changes nothing in a line
// edit.
void Apply(QWidget* w, const QString& choice) {
    const QString rest = choice.mid(1);
    if (auto* line = qobject_cast<QLineEdit*>(w); line && choice.startsWith(QLatin1Char('t'))) {
        line->setText(rest);
    } else if (auto* combo = qobject_cast<QComboBox*>(w);
               combo && choice.startsWith(QLatin1Char('i'))) {
        bool ok = false;
        const int row = rest.toInt(&ok);
        // A combo box with no row chosen was stored as "i-1"; it fails this test and keeps its
        // present row.
        if (ok && row >= 0 && row < combo->count())
            combo->setCurrentIndex(row);
    } else if (auto* check = qobject_cast<QCheckBox*>(w);
               check && choice.startsWith(QLatin1Char('c'))) {
        check->setChecked(rest == QLatin1String("1"));
    }
}

} // namespace

RememberedChoices::RememberedChoices(SettingsStore& store, QString key,
                                     std::vector<QWidget*> controls)
    : store_(store), key_(std::move(key)), controls_(std::move(controls)) {}

void RememberedChoices::restore() const {
    const QString stored = store_.value(key_);
    if (stored.isEmpty())
        return;
    const QStringList parts = stored.split(QLatin1Char('&'));
    if (size_t(parts.size()) != controls_.size())
        return; // stored for other controls
    for (size_t i = 0; i < controls_.size(); ++i)
        Apply(controls_[i], QUrl::fromPercentEncoding(parts[qsizetype(i)].toLatin1()));
}

void RememberedChoices::remember() const {
    QStringList parts;
    // Encoding turns an "&" typed by the user into %26, so the split in restore() cuts only
    // between controls: the text "a&b", row 2 and a ticked box give "ta%26b&i2&c1".
    for (const QWidget* w : controls_)
        parts.push_back(QString::fromLatin1(QUrl::toPercentEncoding(ChoiceOf(w))));
    const QString value = parts.join(QLatin1Char('&'));
    // setValue writes the file at once, so an unchanged value is not stored again.
    if (value != store_.value(key_))
        store_.setValue(key_, value);
}

} // namespace elev::ui
