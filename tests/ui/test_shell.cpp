// Start-up, the remembered settings, the Save dialog, the Map dialog and the exit question.

#include "formats/elevdump_reader.h"
#include "formats/text_file.h"
#include "support/editor_harness.h"
#include "ui/form1.h"
#include "ui/form_map.h"
#include "ui/form_save.h"
#include "ui/form_size.h"
#include "ui/map_canvas.h"
#include "ui/settings_store.h"
#include "ui/viewport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <cerrno>

using namespace elev;
using namespace elev::ui;

class ShellTest : public QObject {
    Q_OBJECT
  private slots:
    void firstRunStartsWithDefaults();
    void storedColouringIsRestoredUpToTheFirstBadValue_data();
    void storedColouringIsRestoredUpToTheFirstBadValue();
    void saveWritesTheMapAndRemembersTheFolder();
    void saveFailuresAreReportedAndNothingIsStored_data();
    void saveFailuresAreReportedAndNothingIsStored();
    void saveDialogIsModelessAndHiddenNotDestroyed();
    void saveShortOfMemoryIsReportedAndKeepsTheMap();
    void exitAnsweredNoKeepsEverything();
    void exitAnsweredYesCloses();
    void mapDialogApplyRecoloursAndStores();
    void mapDialogCancelAndOk();
    void mapDialogZeroLevelControls();
};

namespace {

void Store(const TestFolder& folder, const QString& key, const QString& value) {
    folder.useForSettings();
    QSettings fresh(QSettings::IniFormat, QSettings::UserScope, SettingsStore::kApplication,
                    SettingsStore::kApplication);
    fresh.setValue("Settings/" + key, value);
    fresh.sync();
}

QString Stored(const TestFolder& folder, const QString& key) {
    folder.useForSettings();
    QSettings s(QSettings::IniFormat, QSettings::UserScope, SettingsStore::kApplication,
                SettingsStore::kApplication);
    return s.value("Settings/" + key).toString();
}

} // namespace

void ShellTest::firstRunStartsWithDefaults() {
    TestFolder folder;
    Editor ed(folder);
    QCOMPARE(ed.window().windowTitle(), QString("Kvor elevdump(3.6) editor."));
    QVERIFY(ed.window().viewport()->hintVisible());
    QCOMPARE(ed.window().saveDialog()->pathBox()->text(), QDir::homePath() + "/x_elevdump.txt");
    QVERIFY(ed.window().mapDialog()->optionHeight2()->isChecked());
    QCOMPARE(ed.window().mapMode(), MapMode::ColourHeight);
    QCOMPARE(ed.text("Label3"), QString("1"));
    QCOMPARE(ed.text("Label_Rotate"), QString("0"));
    QCOMPARE(ed.text("Text_Hgt"), QString("1"));
    QCOMPARE(ed.text("Text_color1_Hole"), QString("No Hole"));
    QCOMPARE(ed.text("Text_Multiplier"), QString("0.5"));
    for (const char* off : {"Command_Map", "Command_ElevSize", "Command_Undo", "Command2",
                            "Command7", "Command10", "Command_Vflip", "Command_Hflip"})
        QVERIFY2(!ed.find<QWidget>(off)->isEnabled(), off);
    QVERIFY(!ed.window().saveDialog()->saveButton()->isEnabled());
    QVERIFY(ed.find<QWidget>("Command_Save")->isEnabled());
    // the hint is drawn into the empty viewport
    const QImage empty = ed.window().viewport()->client()->grab().toImage();
    bool inked = false;
    const QRgb background = empty.pixel(5, 5);
    for (int y = 220; y < 240 && !inked; ++y)
        for (int x = 170; x < 300 && !inked; ++x)
            inked = empty.pixel(x, y) != background;
    QVERIFY(inked);
}

void ShellTest::storedColouringIsRestoredUpToTheFirstBadValue_data() {
    QTest::addColumn<QStringList>("stored"); // gray, colour, texture; "-" = missing
    QTest::addColumn<int>("mode");
    QTest::newRow("gray") << QStringList{"True", "False", "False"} << int(MapMode::GrayHeight);
    QTest::newRow("texture") << QStringList{"False", "False", "True"} << int(MapMode::Texture);
    QTest::newRow("only gray false")
        << QStringList{"False", "-", "-"} << int(MapMode::ColourHeight);
    QTest::newRow("stops at a bad value")
        << QStringList{"False", "maybe", "True"} << int(MapMode::ColourHeight);
    QTest::newRow("gray then missing")
        << QStringList{"True", "-", "True"} << int(MapMode::GrayHeight);
    QTest::newRow("all false keeps a choice")
        << QStringList{"False", "False", "False"} << int(MapMode::ColourHeight);
}

void ShellTest::storedColouringIsRestoredUpToTheFirstBadValue() {
    QFETCH(QStringList, stored);
    QFETCH(int, mode);
    TestFolder folder;
    const QString keys[] = {SettingsStore::kMapHeight, SettingsStore::kMapHeight2,
                            SettingsStore::kMapTexture};
    for (int i = 0; i < 3; ++i)
        if (stored[i] != "-")
            Store(folder, keys[i], stored[i]);
    Editor ed(folder);
    QCOMPARE(int(ed.window().mapMode()), mode);
    Form_Map* m = ed.window().mapDialog();
    QCOMPARE(int(m->optionHeight()->isChecked()) + int(m->optionHeight2()->isChecked()) +
                 int(m->optionTexture()->isChecked()),
             1);
    // the restored mode colours the next map
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 8, 8))});
    QCOMPARE(ed.canvasPixel(QPoint(2, 3)), ExpectedColour(ed.window(), 5, 4));
}

void ShellTest::saveWritesTheMapAndRemembersTheFolder() {
    TestFolder folder;
    const CellGrid map = PatternMap(-64, -64, 24, 16);
    {
        Editor ed(folder);
        ed.drop({folder.writeMap("in.txt", map)});
        QDir(folder.root()).mkdir("out");
        ed.click("Command_Save");
        Form_Save* dialog = ed.window().saveDialog();
        QVERIFY(dialog->isVisible());
        dialog->pathBox()->setText(folder.path("out/saved.txt"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QVERIFY(ed.boxes.shown.empty());
        QVERIFY(!dialog->isVisible());
        const FileTextResult back = ReadFileText(folder.path("out/saved.txt").toStdString());
        QVERIFY(back.ok);
        const ElevdumpReadResult read = ReadElevdump(back.text);
        QVERIFY(read.grid.has_value());
        QVERIFY(*read.grid == *ed.window().map());
        QCOMPARE(Stored(folder, "Save_path"), folder.path("out") + "/");
    }
    // the next start offers the same folder
    Editor again(folder);
    QCOMPARE(again.window().saveDialog()->pathBox()->text(),
             folder.path("out") + "/x_elevdump.txt");
}

void ShellTest::saveFailuresAreReportedAndNothingIsStored_data() {
    QTest::addColumn<QString>("path"); // relative to the test folder unless it starts with '/'
    QTest::addColumn<QString>("message");
    QTest::newRow("bare file name") << "x_elevdump.txt"
                                    << "Can't save file\r\nWrong Path\r\n0";
    QTest::newRow("root only") << "/x_elevdump.txt"
                               << "Can't save file\r\nWrong Path\r\n0";
    QTest::newRow("missing folder") << "@/nowhere/x.txt"
                                    << "Can't save file\r\nWrong Path\r\n76";
}

void ShellTest::saveFailuresAreReportedAndNothingIsStored() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    TestFolder folder;
    Store(folder, "Save_path", "/earlier/");
    Editor ed(folder);
    ed.drop({folder.writeMap("in.txt", PatternMap(0, 0, 8, 8))});
    ed.click("Command_Save");
    Form_Save* dialog = ed.window().saveDialog();
    QCOMPARE(dialog->pathBox()->text(), QString("/earlier/x_elevdump.txt"));
    dialog->pathBox()->setText(path.startsWith('@') ? folder.root() + path.mid(1) : path);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
    QCOMPARE(ed.boxes.shown[0].text, message);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(Stored(folder, "Save_path"), QString("/earlier/"));
}

void ShellTest::saveDialogIsModelessAndHiddenNotDestroyed() {
    TestFolder folder;
    Editor ed(folder);
    Form_Save* dialog = ed.window().saveDialog();
    QCOMPARE(dialog->windowTitle(), QString(" Save"));
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QTest::keyClick(&ed.window(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(dialog->isVisible());
    dialog->pathBox()->setText("/typed/by/hand.txt");
    dialog->close();
    QVERIFY(!dialog->isVisible());
    ed.click("Command_Save");
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->pathBox()->text(), QString("/typed/by/hand.txt"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!dialog->saveButton()->isEnabled()); // no map yet
    QVERIFY(!dialog->saveFragmentButton()->isEnabled());
}

// A map whose text does not fit in the free memory: the save fails with the number of that
// failure, nothing is written or stored, and the map is still there to be saved later.
void ShellTest::saveShortOfMemoryIsReportedAndKeepsTheMap() {
    if (kAddressSanitizer)
        QSKIP("the sanitizer's allocator does not throw when memory runs out");
    TestFolder folder;
    Store(folder, "Save_path", "/earlier/");
    Editor ed(folder);
    ed.window().ShowNewMap(PatternMap(-1024, -1024, 2048, 2048), "big.txt");
    const CellGrid before = *ed.window().map();
    Form_Save* dialog = ed.window().saveDialog();
    dialog->pathBox()->setText(folder.path("big-out.txt"));
    for (QPushButton* button : {dialog->saveButton(), dialog->saveFragmentButton()}) {
        if (button == dialog->saveFragmentButton()) {
            ed.click("Command_SelALL");
            ed.click("Command2");
        }
        ed.click("Command_Save");
        ed.boxes.shown.clear();
        {
            AddressSpaceCap cap(uint64_t(4) << 20);
            button->click();
        }
        QCOMPARE(ed.boxes.shown.size(), size_t(1));
        QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
        QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
        QCOMPARE(ed.boxes.shown[0].text, QString("Can't save file\r\n\r\n%1").arg(ENOMEM));
        QVERIFY(!dialog->isVisible());
        QVERIFY(!QFile::exists(folder.path("big-out.txt")));
        QCOMPARE(Stored(folder, "Save_path"), QString("/earlier/"));
        QVERIFY(*ed.window().map() == before);
    }
}

void ShellTest::exitAnsweredNoKeepsEverything() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 8, 8))});
    ed.click("Command_Save");
    ed.boxes.answers = {QMessageBox::No};
    QVERIFY(!ed.window().close());
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    const auto& box = ed.boxes.shown[0];
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.title, QString("Kvor elevdump(3.6) editor."));
    QCOMPARE(box.text, QString("Exit?"));
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QVERIFY(ed.window().isVisible());
    QVERIFY(ed.window().saveDialog()->isVisible());
    QVERIFY(!ed.window().exitConfirmed());
    // Ctrl+Q asks the same question
    ed.boxes.answers = {QMessageBox::No};
    QTest::keyClick(&ed.window(), Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(ed.boxes.shown.size(), size_t(2));
    QVERIFY(ed.window().isVisible());
}

namespace {

// Notes the name of every watched window that receives a close event, in order.
class CloseRecorder : public QObject {
  public:
    QStringList closed;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close)
            closed << watched->objectName();
        return false;
    }
};

} // namespace

void ShellTest::exitAnsweredYesCloses() {
    TestFolder folder;
    Editor ed(folder);
    ed.click("Command_Save");
    CloseRecorder recorder;
    for (QWidget* w : {static_cast<QWidget*>(ed.window().saveDialog()),
                       static_cast<QWidget*>(ed.window().sizeDialog()),
                       static_cast<QWidget*>(ed.window().mapDialog())})
        w->installEventFilter(&recorder);
    ed.boxes.answers = {QMessageBox::Yes};
    QVERIFY(ed.window().close());
    QVERIFY(ed.window().exitConfirmed());
    QVERIFY(!ed.window().isVisible());
    QVERIFY(!ed.window().saveDialog()->isVisible());
    // the main window closes after its dialogs, which close in this order
    QCOMPARE(recorder.closed, QStringList({"Form_Save", "Form_Size", "Form_Map"}));
}

void ShellTest::mapDialogApplyRecoloursAndStores() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(-64, -64, 64, 64))});
    ed.click("Command5");
    ed.click("Command5");
    const QRect placed = ed.window().canvas()->geometry();
    ed.click("Command_Map");
    Form_Map* m = ed.window().mapDialog();
    QVERIFY(m->isVisible());
    QCOMPARE(m->windowTitle(), QString("Map"));
    QCOMPARE(m->size(), QSize(285, 213));
    m->optionHeight()->setChecked(true);
    m->zeroScroll()->setValue(-327);
    QTest::mouseClick(m->findChild<QPushButton*>("Command_Apply"), Qt::LeftButton);
    QVERIFY(m->isVisible());
    QCOMPARE(ed.window().zeroLevel(), -32700);
    QCOMPARE(ed.window().mapMode(), MapMode::GrayHeight);
    QCOMPARE(ed.window().canvas()->geometry(), placed);
    QCOMPARE(ed.window().zoomFactor(), 4);
    QCOMPARE(ed.canvasPixel(QPoint(4 * 10 + 3, 4 * 20)), ExpectedColour(ed.window(), -11, -21));
    QCOMPARE(Stored(folder, "Map_Height_Value"), QString("True"));
    QCOMPARE(Stored(folder, "Map_Height2_Value"), QString("False"));
    QCOMPARE(Stored(folder, "Map_Texture_Value"), QString("False"));
}

void ShellTest::mapDialogCancelAndOk() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 16, 16))});
    ed.click("Command_Map");
    Form_Map* m = ed.window().mapDialog();
    auto* ok = m->findChild<QPushButton*>("Command_OK");
    auto* cancel = m->findChild<QPushButton*>("Command_Cancel");
    // an unapplied option governs the mode at once; Cancel puts the old one back
    m->optionTexture()->setChecked(true);
    m->zeroScroll()->setValue(12);
    QCOMPARE(ed.window().mapMode(), MapMode::Texture);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!m->isVisible());
    QVERIFY(m->optionHeight2()->isChecked());
    QCOMPARE(m->zeroScroll()->value(), 0);
    QCOMPARE(m->findChild<QLineEdit*>("Text_Zeropoint")->text(), QString("0"));
    QCOMPARE(Stored(folder, "Map_Texture_Value"), QString());
    // OK with nothing changed does not apply (nothing is stored)
    ed.click("Command_Map");
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!m->isVisible());
    QCOMPARE(Stored(folder, "Map_Height2_Value"), QString());
    // OK after a change applies it
    ed.click("Command_Map");
    m->optionTexture()->setChecked(true);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(Stored(folder, "Map_Texture_Value"), QString("True"));
    QCOMPARE(ed.canvasPixel(QPoint(1, 1)), ExpectedColour(ed.window(), 14, 14));
    // closing by the frame is Cancel
    ed.click("Command_Map");
    m->optionHeight()->setChecked(true);
    m->close();
    QVERIFY(m->optionTexture()->isChecked());
    // opening again while shown takes the unapplied option as the remembered state
    ed.click("Command_Map");
    m->optionHeight()->setChecked(true);
    ed.click("Command_Map");
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(m->optionHeight()->isChecked());
}

void ShellTest::mapDialogZeroLevelControls() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 8, 8))});
    ed.click("Command_Map");
    Form_Map* m = ed.window().mapDialog();
    auto* text = m->findChild<QLineEdit*>("Text_Zeropoint");
    QCOMPARE(text->toolTip(), QString(" Zero level"));
    QVERIFY(text->isReadOnly());
    QScrollBar* bar = m->zeroScroll();
    QCOMPARE(bar->minimum(), -327);
    QCOMPARE(bar->maximum(), 327);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(bar->value(), 1);
    bar->setValue(327);
    QCOMPARE(text->text(), QString("327"));
    QTest::mouseClick(m->findChild<QPushButton*>("Command_Apply"), Qt::LeftButton);
    QCOMPARE(ed.window().zeroLevel(), 32700);
    QTest::mouseClick(m->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(text->text(), QString("0"));
    QCOMPARE(ed.window().zeroLevel(), 32700); // only Apply or OK change it
}

QTEST_MAIN(ShellTest)
#include "test_shell.moc"
