/*
 * Keeps a group of radio buttons and a scroll bar in step with the map's colouring and the stored
 * settings. Choosing an option reports the new mode at once through modeChosen, while the scroll
 * bar's value goes out through applyColouring only on Apply, or on OK when something differs.
 * Cancel, Escape and closing by the frame go back to the remembered state, which is taken at
 * construction, on opening and after each apply. Stored options come in through restoreColouring
 * and are written back by applyMapSettings.
 */
#include "ui/map_dialog.h"

#include "ui/busy_cursor.h"
#include "ui/main_window.h"
#include "ui/settings_store.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <optional>

namespace elev::ui {
namespace {

QString BoolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Accepts either word in any letter case. Other text, an empty value included, gives nullopt,
// which restoreColouring takes as its signal to stop.
std::optional<bool> BoolOf(const QString& text) {
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(geometry);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

MapDialog::MapDialog(SettingsStore& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings) {
    setObjectName(QStringLiteral("Form_Map"));
    setWindowTitle(QStringLiteral("Map"));
    setModal(false);
    UseCompactFont(this);
    setFixedSize(285, 213);

    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setGeometry(4, 63, 277, 92);

    texture_ = new QRadioButton(QStringLiteral("Texture map"), this);
    texture_->setObjectName(QStringLiteral("Option_Texture"));
    texture_->move(39, 10);
    height_ = new QRadioButton(QStringLiteral("Height map (Gray)"), this);
    height_->setObjectName(QStringLiteral("Option_Height"));
    height_->move(39, 35);
    height2_ = new QRadioButton(QStringLiteral("Height map (Color)"), this);
    height2_->setObjectName(QStringLiteral("Option_Height2"));
    height2_->move(39, 66);
    // Checked before the signals are connected, so this initial choice is not reported as a
    // change.
    height2_->setChecked(true);
    for (QRadioButton* option : {texture_, height_, height2_}) {
        option->adjustSize();
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            // A change of option emits toggled twice, once for the button released and once for
            // the one chosen. Testing `on` lets only the chosen one report.
            if (on && modeChosen)
                modeChosen(mapMode());
        });
    }

    auto* label = new QLabel(QStringLiteral("Set Zero level"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->move(20, 94);
    label->adjustSize();

    scroll_ = new QScrollBar(Qt::Horizontal, this);
    scroll_->setObjectName(QStringLiteral("HScroll1"));
    scroll_->setGeometry(19, 108, 247, 17);
    scroll_->setRange(-327, 327);
    scroll_->setSingleStep(1);
    scroll_->setPageStep(1);
    scroll_->setValue(0);
    // Reached by Tab too; its arrows' keys move it by 1.
    scroll_->setFocusPolicy(Qt::StrongFocus);
    scroll_->setAccessibleName(QStringLiteral("Set Zero level"));
    scroll_->setAccessibleDescription(QStringLiteral("The zero level, from -327 to 327"));

    zeroText_ = new QLineEdit(QStringLiteral("0"), this);
    zeroText_->setObjectName(QStringLiteral("Text_Zeropoint"));
    zeroText_->setGeometry(26, 129, 69, 19);
    zeroText_->setReadOnly(true);
    zeroText_->setToolTip(QStringLiteral(" Zero level"));
    zeroText_->setAccessibleName(QStringLiteral("Zero level"));
    QPalette face = zeroText_->palette();
    // The read-only box takes the button colour as its background, so it doesn't look like a field
    // to type in.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    zeroText_->setPalette(face);

    auto* zero = Button(this, "Command1", QStringLiteral("0"), QRect(135, 129, 15, 19));
    zero->setAccessibleName(QStringLiteral("Zero level to 0"));
    auto* ok = Button(this, "Command_OK", QStringLiteral("OK"), QRect(49, 181, 73, 25));
    auto* cancel =
        Button(this, "Command_Cancel", QStringLiteral("Cancel"), QRect(128, 181, 73, 25));
    auto* apply = Button(this, "Command_Apply", QStringLiteral("Apply"), QRect(207, 181, 73, 25));

    // The box only mirrors the scroll bar: current() and applyMapSettings read the bar, never the
    // text.
    connect(scroll_, &QScrollBar::valueChanged, this,
            [this](int value) { zeroText_->setText(QString::number(value)); });
    connect(zero, &QPushButton::clicked, this, [this] {
        scroll_->setValue(0);
        zeroText_->setText(QStringLiteral("0"));
    });
    connect(ok, &QPushButton::clicked, this, &MapDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &MapDialog::cancelClicked);
    connect(apply, &QPushButton::clicked, this, &MapDialog::applyMapSettings);
    remember();
}

MapDialog::State MapDialog::current() const {
    return State{height_->isChecked(), height2_->isChecked(), texture_->isChecked(),
                 scroll_->value()};
}

// The colour height map is also the answer when neither of the other options is checked.
MapMode MapDialog::mapMode() const {
    if (height_->isChecked())
        return MapMode::GrayHeight;
    if (texture_->isChecked())
        return MapMode::Texture;
    return MapMode::ColourHeight;
}

void MapDialog::open() {
    // Taken again here because restoreColouring may have changed the option since the constructor
    // remembered it.
    remember();
    show();
    raise();
    activateWindow();
}

void MapDialog::restoreColouring() {
    const std::pair<QString, QRadioButton*> order[] = {{SettingsStore::kMapHeight, height_},
                                                       {SettingsStore::kMapHeight2, height2_},
                                                       {SettingsStore::kMapTexture, texture_}};
    for (const auto& [key, option] : order) {
        const std::optional<bool> value = BoolOf(settings_.value(key));
        // Options already set by earlier keys stay set. If several keys hold "True", the last one
        // read wins, since the buttons exclude each other.
        if (!value)
            return;
        // A "False" never leaves the group without a choice: only choosing an option
        // releases the others.
        if (*value)
            option->setChecked(true);
    }
}

void MapDialog::applyMapSettings() {
    BusyCursor busy;
    // The bar counts whole units and the callback gets hundredths: 12 becomes 1200, and the ends
    // of the range give -32700 and 32700.
    if (applyColouring)
        applyColouring(scroll_->value() * 100);
    settings_.setValue(SettingsStore::kMapHeight, BoolText(height_->isChecked()));
    settings_.setValue(SettingsStore::kMapHeight2, BoolText(height2_->isChecked()));
    settings_.setValue(SettingsStore::kMapTexture, BoolText(texture_->isChecked()));
    // From here on Cancel returns to the applied state, and OK finds nothing left to apply.
    remember();
}

void MapDialog::okClicked() {
    // Compares states, not events: moving the bar from 0 to 5 and back to 0 leaves them equal, so
    // nothing is recoloured or stored.
    if (!(current() == remembered_))
        applyMapSettings();
    hide();
}

// Checking the remembered option releases the others and, if it was not checked already, reports
// the old mode again through modeChosen. The zero level needs no such report, as moving the bar
// alone applies nothing.
void MapDialog::cancelClicked() {
    if (remembered_.height)
        height_->setChecked(true);
    if (remembered_.height2)
        height2_->setChecked(true);
    if (remembered_.texture)
        texture_->setChecked(true);
    scroll_->setValue(remembered_.scroll);
    zeroText_->setText(QString::number(remembered_.scroll));
    hide();
}

// Closing by the frame or with Escape is Cancel, so that the options, the remembered state
// and the map's colours stay consistent.
void MapDialog::closeEvent(QCloseEvent* event) {
    cancelClicked();
    event->accept();
}

void MapDialog::reject() {
    cancelClicked();
}

} // namespace elev::ui
