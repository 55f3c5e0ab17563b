// Dropping files on the window: what is read, what is refused, and what a read resets.

#include "formats/text_kind.h"
#include "model/info_line.h"
#include "support/editor_harness.h"
#include "ui/main_window.h"
#include "ui/save_dialog.h"
#include "ui/map_canvas.h"
#include "ui/viewport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace elev;
using namespace elev::ui;

// Drops files on a whole editor window and checks what each drop leaves behind: the map and its
// bounds, the title, the drawn canvas, the enabled buttons and the message boxes. A test writes
// its input into a TestFolder, makes an Editor on that folder and drops the paths; the boxes are
// collected in ed.boxes.shown, which keeps growing until a test clears it. Tests of refusals load
// a good map first and compare the window with it afterwards, because a message alone would not
// prove that nothing else changed.
class IntakeTest : public QObject {
    Q_OBJECT
  private slots:
    void droppedElevdumpBecomesTheMap();
    void everyDropTargetAcceptsFilesOnlyWithCopy();
    void droppedFolderOrMissingFileIsReported();
    void refusedFileLeavesTheLoadedMap();
    void malformedFileShowsTheReadersMessageAndKeepsTheMap();
    void fileWhoseReadFailsShowsTheReadFailureAndKeepsTheMap();
    void fragmentWithoutMapDoesNothing();
    void severalFilesAreReadInOrder();
    void linesEndingInLoneCrReadLikeCrLf();
    void fileTooLargeForTheMemoryIsRefusedAndKeepsTheMap();
    void readResetsTheEditingStateOfTheLastMap();
};

void IntakeTest::droppedElevdumpBecomesTheMap() {
    TestFolder folder;
    Editor ed(folder);
    QVERIFY(ed.window().viewport()->hintVisible());
    QVERIFY(!ed.window().canvas()->isVisible());
    // Column numbers grow to the left and row numbers upwards, so W shows the largest x and E the
    // smallest. The map starts at (-72, 56) and reaches -72 + 24 - 1 = -49 and 56 + 16 - 1 = 71,
    // which gives the N 71, W -49, E -72 and S 56 of the size text.
    const CellGrid map = PatternMap(-72, 56, 24, 16);
    const QString path = folder.writeMap("island.txt", map);

    QCOMPARE(ed.drop({path}), Qt::CopyAction);

    QVERIFY(ed.boxes.shown.empty());
    QVERIFY(ed.window().map() != nullptr);
    QCOMPARE(ed.window().map()->bounds(), map.bounds());
    QCOMPARE(ed.window().windowTitle(), QString("Kvor elevdump(3.6) editor.    island.txt"));
    QCOMPARE(ed.text("Text_Size"), QString(" N 71    W -49    E -72    S 56"));
    QCOMPARE(ed.text("Label3"), QString("1"));
    QVERIFY(!ed.window().viewport()->hintVisible());
    // centred: W / 2 - width / 2 and H / 2 - height / 2 of the viewport's inner area
    const QSize view = ed.window().viewport()->clientSize();
    // At zoom 1 a cell is one pixel, so the 24 x 16 canvas starts half its size, 12 and 8 pixels,
    // before the middle of the viewport.
    QCOMPARE(ed.window().canvas()->geometry(),
             QRect(view.width() / 2 - 12, view.height() / 2 - 8, 24, 16));
    QVERIFY(ed.window().canvas()->isVisible());
    QVERIFY(ed.find<QAbstractButton>("Command_Map")->isEnabled());
    QVERIFY(ed.find<QAbstractButton>("Command_ElevSize")->isEnabled());
    QVERIFY(ed.window().saveDialog()->saveButton()->isEnabled());
    for (const char* off :
         {"Command_Undo", "Command2", "Command7", "Command10", "Command_Vflip", "Command_Hflip"})
        QVERIFY2(!ed.find<QAbstractButton>(off)->isEnabled(), off);
    QVERIFY(!ed.window().saveDialog()->saveFragmentButton()->isEnabled());
    // the picture: top-left pixel is (MaxX, MaxY), bottom-right (MinX, MinY), every cell its colour
    for (int32_t y = map.minY(); y <= map.maxY(); y += 3)
        for (int32_t x = map.minX(); x <= map.maxX(); x += 5)
            QCOMPARE(ed.canvasPixel(QPoint(map.maxX() - x, map.maxY() - y)),
                     ExpectedColour(ed.window(), x, y));
    // The same corner with its pixel written out: -49 - (-72) = 23 and 71 - 56 = 15. It pins the
    // mapping by a literal instead of by the loop's own formula.
    QCOMPARE(ed.canvasPixel(QPoint(23, 15)), ExpectedColour(ed.window(), -72, 56));
}

// Two files are used so that the name tells which was read last: the drop on the canvas brings
// b.txt, and a.txt offered with moving only must not bring its name back.
void IntakeTest::everyDropTargetAcceptsFilesOnlyWithCopy() {
    TestFolder folder;
    Editor ed(folder);
    const QString first = folder.writeMap("a.txt", PatternMap(0, 0, 8, 8));
    const QString second = folder.writeMap("b.txt", PatternMap(-64, -64, 16, 8));
    QCOMPARE(ed.drop({first}), Qt::CopyAction);
    // the canvas is a drop target of its own
    QCOMPARE(ed.drop(ed.window().canvas(), {second}), Qt::CopyAction);
    QCOMPARE(ed.window().mapFileName(), std::string("b.txt"));
    // a source that only allows moving gets no effect, and the drop is not taken
    QCOMPARE(ed.drop(ed.window().viewport(), {first}, Qt::MoveAction), Qt::IgnoreAction);
    // data without a file list: no effect, and dropping it does nothing
    QCOMPARE(ed.drop(ed.window().viewport(), {}), Qt::IgnoreAction);
    QCOMPARE(ed.window().mapFileName(), std::string("b.txt"));
    QVERIFY(ed.boxes.shown.empty());
}

// A path that cannot be opened as a file gets its own box, told apart from a refusal of the
// content by its text and by a title without the final full stop. The map loaded before must
// survive both cases.
void IntakeTest::droppedFolderOrMissingFileIsReported() {
    TestFolder folder;
    Editor ed(folder);
    const QString map = folder.writeMap("m.txt", PatternMap(0, 0, 8, 8));
    ed.drop({map});
    QDir(folder.root()).mkdir("sub");
    for (const QString& bad : {folder.path("sub"), folder.path("missing.txt")}) {
        ed.boxes.shown.clear();
        ed.drop({bad});
        QCOMPARE(ed.boxes.shown.size(), size_t(1));
        const auto& box = ed.boxes.shown[0];
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QString("Kvor elevdump(3.6) editor"));
        QCOMPARE(box.text, QString("Can't open the file. Or somethig what you drop here."));
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(ed.window().mapFileName(), std::string("m.txt"));
        QCOMPARE(ed.window().map()->bounds(), (GridBounds{0, 7, 0, 7}));
    }
}

// The map is zoomed before the bad files come. A successful read puts the zoom back to 1, so a
// factor still at 2 shows that the refused file reset nothing.
void IntakeTest::refusedFileLeavesTheLoadedMap() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 16, 16))});
    ed.click("Command5");
    const QRect canvasBefore = ed.window().canvas()->geometry();
    const QString title = ed.window().windowTitle();
    // Near misses of the header, each refused as the wrong kind of file: a space after the
    // version, a capital E, no text at all, and lines ending in a bare LF. The last has the same
    // header and record as a text that is accepted with CR line ends.
    for (const QByteArray& text : {QByteArray("elevdump version 1 \r\n0 0 0 0 4 1 1 5 300\r\n"),
                                   QByteArray("Elevdump version 1\r\n"), QByteArray(""),
                                   QByteArray("elevdump version 1\n0 0 0 0 4 1 1 5 300\n")}) {
        ed.boxes.shown.clear();
        ed.drop({folder.write("other.txt", text)});
        QCOMPARE(ed.boxes.shown.size(), size_t(1));
        QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
        QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
        QCOMPARE(ed.boxes.shown[0].text, QString::fromLatin1(kNotElevdumpMessage));
        QCOMPARE(ed.window().windowTitle(), title);
        QCOMPARE(ed.window().zoomFactor(), 2);
        QCOMPARE(ed.window().canvas()->geometry(), canvasBefore);
        QCOMPARE(ed.window().map()->bounds(), (GridBounds{0, 15, 0, 15}));
    }
    // The loop compares with the shared constant; this spells the words out, using the box left
    // from the last pass, so a change to the constant is noticed too.
    QCOMPARE(ed.boxes.shown[0].text,
             QString("This is not an \"elevdump version 1\" \r\nand not an \"elevdump fragment "
                     "for Kvor elevdump(3.6) editor.\" file."));
}

// The header and the first record are good and the second has an x where a number belongs. The
// whole file is refused then: the good record must not reach the map, which is why the full grid
// is compared and not only its bounds.
void IntakeTest::malformedFileShowsTheReadersMessageAndKeepsTheMap() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 8, 8))});
    const CellGrid before = *ed.window().map();
    ed.drop({folder.write("bad.txt", "elevdump version 1\r\n0 0 0 0 4 1 1 5 300\r\n0 x 0 0 4 1 1 "
                                     "5 300\r\n")});
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
    QVERIFY2(ed.boxes.shown[0].text.contains("not read"), qPrintable(ed.boxes.shown[0].text));
    QVERIFY(*ed.window().map() == before);
    QCOMPARE(ed.window().mapFileName(), std::string("m.txt"));
    QCOMPARE(ed.window().windowTitle(), QString("Kvor elevdump(3.6) editor.    m.txt"));
}

// A file that opens but whose read fails (the process's own memory reads as EIO at offset 0,
// and reports a size of 0) is a read failure with the system's reason, not a file of the wrong
// kind, and the map stays as it was.
void IntakeTest::fileWhoseReadFailsShowsTheReadFailureAndKeepsTheMap() {
    const QString unreadable = QStringLiteral("/proc/self/mem");
    {
        // The test depends on how the system treats this path, so it tries that first and skips
        // where the path does not open or a read gives no error. QFile::read returns -1 only on an
        // error. The inner block closes the probe before the editor opens the same path.
        QFile probe(unreadable);
        if (!probe.open(QIODevice::ReadOnly))
            QSKIP("the process's memory cannot be opened here");
        char byte = 0;
        if (probe.read(&byte, 1) >= 0)
            QSKIP("the process's memory reads without an error here");
    }
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 8, 8))});
    const CellGrid before = *ed.window().map();
    ed.boxes.shown.clear();
    QVERIFY(!ed.window().dropFile(unreadable));
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
    QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
    QCOMPARE(ed.boxes.shown[0].text,
             QString("The file could not be read to its end: ") +
                 QString::fromLocal8Bit(std::strerror(EIO)));
    // An empty file is refused as the wrong kind, and this one reports a size of 0, so the reader
    // must tell a failed read from an empty text.
    QVERIFY(ed.boxes.shown[0].text != QString::fromLatin1(kNotElevdumpMessage));
    QVERIFY(*ed.window().map() == before);
    QCOMPARE(ed.window().mapFileName(), std::string("m.txt"));
    QCOMPARE(ed.window().windowTitle(), QString("Kvor elevdump(3.6) editor.    m.txt"));
    // dropped like any file, through the window's drop target, it is refused the same way
    ed.boxes.shown.clear();
    ed.drop({unreadable});
    QCOMPARE(ed.boxes.shown.size(), size_t(1));
    QCOMPARE(ed.boxes.shown[0].text,
             QString("The file could not be read to its end: ") +
                 QString::fromLocal8Bit(std::strerror(EIO)));
    QVERIFY(*ed.window().map() == before);
}

// A fragment is a block to lay over a map, so with no map loaded the drop is passed over without a
// message, and the caption gets no file name.
void IntakeTest::fragmentWithoutMapDoesNothing() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.write("f.txt", "elevdump fragment for Kvor elevdump(3.6) editor.\r\n1 1 "
                                   "0\r\n0 0 100 1 0 0\r\n")});
    QVERIFY(ed.boxes.shown.empty());
    QVERIFY(ed.window().map() == nullptr);
    QVERIFY(ed.window().viewport()->hintVisible());
    QCOMPARE(ed.window().windowTitle(), QString("Kvor elevdump(3.6) editor."));
}

void IntakeTest::severalFilesAreReadInOrder() {
    TestFolder folder;
    Editor ed(folder);
    const QString a = folder.writeMap("a.txt", PatternMap(0, 0, 8, 8));
    const QString junk = folder.write("junk.txt", "hello\r\n");
    const QString b = folder.writeMap("b.txt", PatternMap(128, -8, 16, 24));
    // A bad file does not end the drop: b.txt comes after the junk and is still read, and since a
    // map replaces the one before it, b.txt is the one left at the end.
    ed.drop({a, junk, b, folder.path("gone.txt")});
    // one refusal for the junk, one open failure for the missing file, in that order
    QCOMPARE(ed.boxes.shown.size(), size_t(2));
    QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
    QCOMPARE(ed.boxes.shown[1].title, QString("Kvor elevdump(3.6) editor"));
    QCOMPARE(ed.window().mapFileName(), std::string("b.txt"));
    QCOMPARE(ed.window().map()->bounds(), (GridBounds{128, 143, -8, 15}));
    // a map and then a fragment in one drop: the fragment floats over the map just read
    ed.boxes.shown.clear();
    // The block starts at 0 and reaches the largest x and y named, so one line for x 1, y 2 makes
    // it 2 wide and 3 high.
    const QString piece = folder.write(
        "piece.txt", "elevdump fragment for Kvor elevdump(3.6) editor.\r\n1 2 300 4 1\r\n");
    ed.drop({a, piece});
    QVERIFY(ed.boxes.shown.empty());
    QCOMPARE(ed.window().map()->bounds(), (GridBounds{0, 7, 0, 7}));
    QVERIFY(ed.window().layerView()->isVisible());
    QCOMPARE(ed.window().pasteLayer().buffer().bounds(), (GridBounds{0, 1, 0, 2}));
    QCOMPARE(ed.window().pasteLayer().buffer().at(1, 2), (Cell{300, 4, 1, false}));
    QCOMPARE(ed.window().windowTitle(),
             QString("Kvor elevdump(3.6) editor.    a.txt    piece.txt"));
}

// Also covers blank lines before the header and a last line with no ending. The single record
// gives the 8 x 8 cells from -64 to -57 on both axes, so the size text proves that the record was
// read and not only that the header was accepted.
void IntakeTest::linesEndingInLoneCrReadLikeCrLf() {
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.write("cr.txt", "\r\n\r\nelevdump version 1\r0 0 0 0 4 1 1 5 300")});
    QVERIFY(ed.boxes.shown.empty());
    QCOMPARE(ed.text("Text_Size"), QString(" N -57    W -57    E -64    S -64"));
}

// A file whose text, map or block does not fit in the free memory is refused with a message,
// and the map, the layer, the caption and the canvas stay as they were.
void IntakeTest::fileTooLargeForTheMemoryIsRefusedAndKeepsTheMap() {
    if (kAddressSanitizer)
        QSKIP("the sanitizer's allocator does not throw when memory runs out");
    TestFolder folder;
    Editor ed(folder);
    ed.drop({folder.writeMap("m.txt", PatternMap(0, 0, 16, 16))});
    ed.click("Command5");
    const CellGrid before = *ed.window().map();
    const QRect canvasBefore = ed.window().canvas()->geometry();
    // a map and a block of 16384 x 16384 cells, each 2 GiB; a 1 GiB text (a sparse file) is
    // read a piece at a time within the cap, and refused for what it says
    const QString bigMap =
        folder.write("big.txt", "elevdump version 1\r\n0 0 0 0 8192 1 1 5 300\r\n");
    // The first line names the last column and row, 16383, so the block has 16384 x 16384 =
    // 268,435,456 cells; at 8 bytes a cell that is the 2 GiB.
    const QString bigBlock =
        folder.write("block.txt", "elevdump fragment for Kvor elevdump(3.6) editor.\r\n16383 "
                                  "16383 0 0 0\r\n");
    const QString bigText = folder.write("huge.txt", "elevdump version 1\r\n");
    QVERIFY(QFile::resize(bigText, qint64(1) << 30));
    for (const QString& path : {bigMap, bigBlock, bigText}) {
        ed.boxes.shown.clear();
        {
            // 256 MiB is far below either 2 GiB grid. The cap covers the drop alone: the checks
            // after it build strings and compare whole grids, and must not run short themselves.
            AddressSpaceCap cap(uint64_t(256) << 20);
            ed.drop({path});
        }
        QCOMPARE(ed.boxes.shown.size(), size_t(1));
        QCOMPARE(ed.boxes.shown[0].icon, QMessageBox::Critical);
        QCOMPARE(ed.boxes.shown[0].title, QString("Kvor elevdump(3.6) editor."));
        // The refusal of the text has to name its content; the memory message would mean that the
        // reader tried to hold too much of it at once.
        QCOMPARE(ed.boxes.shown[0].text,
                 path == bigText
                     ? QString("The file was not read: it has the elevdump header but no cell.")
                     : QString("The file was not read: there is not enough free memory for it."));
        QVERIFY(*ed.window().map() == before);
        QCOMPARE(ed.window().mapFileName(), std::string("m.txt"));
        QCOMPARE(ed.window().windowTitle(), QString("Kvor elevdump(3.6) editor.    m.txt"));
        QCOMPARE(ed.window().canvas()->geometry(), canvasBefore);
        QCOMPARE(ed.window().zoomFactor(), 2);
        QVERIFY(!ed.window().layerView()->isVisible());
        QVERIFY(!ed.find<QAbstractButton>("Command7")->isEnabled());
    }
    // the editor still reads what fits
    ed.drop({folder.writeMap("n.txt", PatternMap(8, 8, 8, 8))});
    QCOMPARE(ed.window().mapFileName(), std::string("n.txt"));
}

// A second read starts afresh: no selection, no floating block, nothing to undo, zoom 1, no
// turn, empty copy and paste texts, and the size dialog showing the new bounds. The copied
// block, the active tool and the view centre are kept.
void IntakeTest::readResetsTheEditingStateOfTheLastMap() {
    TestFolder folder;
    Editor ed(folder);
    MainWindow& w = ed.window();
    // From here to the drop, editing state is moved away from its starting values, since a reset
    // can only be seen on a value that was changed.
    ed.drop({folder.writeMap("a.txt", PatternMap(0, 0, 16, 16))});
    ed.click("Command5");
    ed.click("Command_SelALL");
    ed.click("Command2");
    ed.click("Command7"); // a paste leaves a snapshot to undo
    // The paste put the block down, so the map is copied again to have one floating. The snapshot
    // of the paste goes on waiting while the new block floats and is turned once.
    ed.click("Command_SelALL");
    ed.click("Command2");
    ed.click("Command10");
    QCOMPARE(ed.text("Label_Rotate"), QString("1"));
    QVERIFY(w.layerView()->isVisible());
    QVERIFY(ed.find<QAbstractButton>("Command_Undo")->isEnabled());
    QVERIFY(!ed.text("Text_Copy").isEmpty());
    ed.click("Command_ElevSize");
    // One press adds 128 rows: 15 + 128 = 143. It is not applied, so the dialog holds a pending
    // size that the next read has to throw away.
    ed.find<QAbstractButton>("Command_Nplus")->click();
    QCOMPARE(ed.text("Text_N"), QString("N 143"));
    ed.click("Command_Select");
    const ToolKind tool = w.activeTool();
    const CellGrid copied = w.pasteLayer().buffer();
    const CellPoint centre = w.viewCentre();

    ed.drop({folder.writeMap("b.txt", PatternMap(128, -8, 16, 24))});

    QVERIFY(ed.boxes.shown.empty());
    QCOMPARE(w.zoomFactor(), 1);
    QCOMPARE(ed.text("Label3"), QString("1"));
    QCOMPARE(ed.text("Label_Rotate"), QString("0"));
    QCOMPARE(w.pasteLayer().rotationCount(), int16_t(0));
    QVERIFY(!w.selection().exists());
    QVERIFY(!w.layerView()->isVisible());
    QVERIFY(!w.undoSnapshot().waiting());
    // Pasting, turning and flipping need a floating block. The buffer still holds the copied block
    // here, and that alone must not enable them.
    for (const char* off :
         {"Command_Undo", "Command2", "Command7", "Command10", "Command_Vflip", "Command_Hflip"})
        QVERIFY2(!ed.find<QAbstractButton>(off)->isEnabled(), off);
    QVERIFY(!w.saveDialog()->saveFragmentButton()->isEnabled());
    for (const char* empty : {"Text_Copy", "Text_Paste", "Text_Shift"})
        QVERIFY2(ed.text(empty).isEmpty(), empty);
    QCOMPARE(ed.text("Text_Size"), QString(" N 15    W 143    E 128    S -8"));
    // The size dialog shows current and wanted bounds side by side. Equal lists show that the
    // pending N 143 is gone.
    const QStringList current = {ed.text("Text_Nc"), ed.text("Text_Wc"), ed.text("Text_Ec"),
                                 ed.text("Text_Sc")};
    const QStringList pending = {ed.text("Text_N"), ed.text("Text_W"), ed.text("Text_E"),
                                 ed.text("Text_S")};
    QCOMPARE(current, QStringList({"N 15", "W 143", "E 128", "S -8"}));
    QCOMPARE(pending, current);
    QCOMPARE(w.activeTool(), tool);
    QVERIFY(w.pasteLayer().buffer() == copied);
    QCOMPARE(w.viewCentre().x, centre.x);
    QCOMPARE(w.viewCentre().y, centre.y);
    QCOMPARE(w.windowTitle(), QString("Kvor elevdump(3.6) editor.    b.txt"));
}

QTEST_MAIN(IntakeTest)
#include "test_intake.moc"
