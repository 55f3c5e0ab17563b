/*
 * Collects the choices for a heightmap export, checks them and runs the export as a job of the
 * base window. startExport() reads the controls through options(), asks ExportOptionsProblem for a
 * last objection, switches the controls off and starts the job. The job works on copies of the
 * options and path and leaves its outcome in result_ and saveOutcome_, from which finished() makes
 * the status text. Changes of path, layer or format pass through followSuffix() and
 * enableOptions(), and options() relies on the enabled state these leave behind.
 */
#include "ui/heightmap_export_window.h"

#include "ui/heightmap_job.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace elev::ui {

// Built on the first call and shared after that. The export window looks a format up by the value
// stored with its item, not by its place in this list.
const std::vector<HeightmapFormatChoice>& HeightmapFormatChoices() {
    static const std::vector<HeightmapFormatChoice> choices = {
        {HeightmapFormat::Png16, "PNG, 16-bit (.png)"},
        {HeightmapFormat::Png8, "PNG, 8-bit"},
        {HeightmapFormat::Raw16, "Raw 16-bit (.raw, .r16)"},
        {HeightmapFormat::Raw32, "Raw float32 (.r32)"},
        {HeightmapFormat::GeoTiff, "GeoTIFF float32 (.tif)"},
        {HeightmapFormat::Exr, "OpenEXR float32 (.exr)"},
    };
    return choices;
}

namespace {

QString Text(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

HeightmapExportWindow::HeightmapExportWindow(QWidget* parent)
    : HeightmapJobWindow(parent, QStringLiteral("heightmapExportWindow"), tr("Export heightmap")) {
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("exportPath"));
    path_->setAccessibleName(tr("File to write"));
    browse_ = new QPushButton(tr("Browse..."), this);
    layer_ = new QComboBox(this);
    layer_->setObjectName(QStringLiteral("exportLayer"));
    layer_->setAccessibleName(tr("Layer"));
    // The order is bound to MapLayer, since the row number is cast to it; row 0 is also taken to
    // be the heights.
    for (const char* name : {"Height", "Texture", "Rotation", "Hole"})
        layer_->addItem(tr(name));
    format_ = new QComboBox(this);
    format_->setObjectName(QStringLiteral("exportFormat"));
    format_->setAccessibleName(tr("Format"));
    for (const HeightmapFormatChoice& c : HeightmapFormatChoices())
        format_->addItem(tr(c.text), int(c.format));
    range_ = new QLineEdit(QStringLiteral("offset"), this);
    range_->setObjectName(QStringLiteral("exportRange"));
    range_->setAccessibleName(tr("Range"));
    range_->setToolTip(tr("offset (height + 32768), auto (the map's lowest to highest) or "
                          "MIN:MAX, for the integer formats"));
    byteOrder_ = new QComboBox(this);
    byteOrder_->setObjectName(QStringLiteral("exportByteOrder"));
    byteOrder_->setAccessibleName(tr("Byte order"));
    byteOrder_->addItem(tr("Little-endian"));
    byteOrder_->addItem(tr("Big-endian"));
    flipX_ = new QCheckBox(tr("Mirror in X (east edge first)"), this);
    flipY_ = new QCheckBox(tr("Mirror in Y (south edge first)"), this);
    pad_ = new QLineEdit(this);
    pad_->setObjectName(QStringLiteral("exportPadTo"));
    pad_->setAccessibleName(tr("Pad to"));
    pad_->setPlaceholderText(tr("WxH, e.g. 1025x1025"));
    pad_->setToolTip(tr("Repeat the last column and row up to this size; empty: no padding"));
    nodata_ = new QCheckBox(tr("Holes as no data"), this);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path_, 1);
    pathRow->addWidget(browse_);
    auto* form = new QFormLayout;
    // The other labels are their boxes' buddies by the form; this one's box shares its row.
    auto* pathLabel = new QLabel(tr("File:"), this);
    pathLabel->setBuddy(path_);
    form->addRow(pathLabel, pathRow);
    form->addRow(tr("Layer:"), layer_);
    form->addRow(tr("Format:"), format_);
    form->addRow(tr("Range:"), range_);
    form->addRow(tr("Byte order:"), byteOrder_);
    form->addRow(QString(), flipX_);
    form->addRow(QString(), flipY_);
    form->addRow(tr("Pad to:"), pad_);
    form->addRow(QString(), nodata_);
    addForm(form, tr("Export"), [this] { startExport(); });
    keepChoicesOf(kChoicesKey,
                  {path_, layer_, format_, range_, byteOrder_, flipX_, flipY_, pad_, nodata_});

    // Both typing and the file dialog's setText arrive here, so a name picked by browsing sets the
    // format too.
    connect(path_, &QLineEdit::textChanged, this, [this] { followSuffix(); });
    connect(layer_, &QComboBox::currentIndexChanged, this, [this] { enableOptions(); });
    connect(format_, &QComboBox::currentIndexChanged, this, [this] { enableOptions(); });
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getSaveFileName(
            this, tr("Export heightmap"), path_->text(),
            tr("Heightmaps (*.png *.raw *.r16 *.r32 *.tif *.tiff *.exr);;All files (*)"));
        if (!chosen.isEmpty())
            path_->setText(chosen);
    });
    // The connections react only to later changes, so the first state has to be set by hand.
    enableOptions();
}

HeightmapExportWindow::~HeightmapExportWindow() = default;

// The map is borrowed, not copied: it must outlive the export that reads it. With null the window
// still opens, but its button is off and startExport() refuses.
void HeightmapExportWindow::showFor(const CellGrid* map) {
    map_ = map;
    statusLabel()->setText(map ? QString() : tr("No map is loaded: drop or open one first."));
    exportButton()->setEnabled(map != nullptr);
    show();
    raise();
    activateWindow();
}

// Moves the format box to the format that the path and the layer imply; a name that implies none
// leaves the choice alone.
void HeightmapExportWindow::followSuffix() {
    const MapLayer layer = MapLayer(layer_->currentIndex());
    const auto format = HeightmapFormatOfPath(path_->text().toStdString(), layer);
    if (!format)
        return;
    const int at = format_->findData(int(*format));
    if (at >= 0)
        format_->setCurrentIndex(at);
}

// Layers other than the heights are held to 8-bit PNG. Otherwise the format decides: the range is
// for formats that are not float, the byte order for raw ones and no-data holes for float ones, so
// a format both raw and float gets the last two.
void HeightmapExportWindow::enableOptions() {
    const bool heights = layer_->currentIndex() == 0;
    // If this changes the index, currentIndexChanged runs the method once more inside the call; it
    // stops there, because the second call sets the same index and no signal follows. The format
    // must be read after this line.
    if (!heights)
        format_->setCurrentIndex(format_->findData(int(HeightmapFormat::Png8)));
    format_->setEnabled(heights);
    const auto format = HeightmapFormat(format_->currentData().toInt());
    range_->setEnabled(heights && !IsFloatFormat(format));
    byteOrder_->setEnabled(IsRawFormat(format));
    nodata_->setEnabled(IsFloatFormat(format));
}

void HeightmapExportWindow::enableControls(bool on) {
    for (QWidget* w : std::initializer_list<QWidget*>{path_, browse_, layer_, format_, range_,
                                                      byteOrder_, flipX_, flipY_, pad_, nodata_,
                                                      exportButton()})
        w->setEnabled(on);
    if (on)
        enableOptions();
}

std::optional<HeightmapExportOptions> HeightmapExportWindow::options(std::string& problem) const {
    HeightmapExportOptions o;
    o.layer = MapLayer(layer_->currentIndex());
    o.format = HeightmapFormat(format_->currentData().toInt());
    const std::string range = range_->text().trimmed().toStdString();
    // A greyed range box is ignored, whatever it holds. While an export runs all boxes are off, so
    // the options must be read before enableControls(false).
    if (range_->isEnabled()) {
        o.autoRange = range == "auto";
        const auto parsed = ParseHeightRange(range);
        if (!o.autoRange && !parsed) {
            problem = "The range must be offset, auto or MIN:MAX with MIN < MAX.";
            return std::nullopt;
        }
        // For auto without a parsed range this is only a default; autoRange carries the choice.
        o.range = parsed.value_or(HeightRange{});
    }
    o.byteOrder = byteOrder_->currentIndex() == 1 ? ByteOrder::Big : ByteOrder::Little;
    o.layout = {flipX_->isChecked(), flipY_->isChecked()};
    const std::string pad = pad_->text().trimmed().toStdString();
    if (!pad.empty()) {
        o.padTo = ParsePictureSize(pad);
        if (!o.padTo) {
            problem = "The size to pad to must be WxH, two whole numbers of at least 1.";
            return std::nullopt;
        }
    }
    // A tick left over from a float format does not count once the box is greyed.
    o.holesAsNodata = nodata_->isEnabled() && nodata_->isChecked();
    return o;
}

bool HeightmapExportWindow::startExport() {
    if (!map_ || running())
        return false;
    std::string problem;
    const auto o = options(problem);
    const std::string path = TypedPath(path_);
    if (o && path.empty())
        problem = "Give the file to write.";
    // Asked last, as it needs options that could be read; only the first problem found is shown.
    if (o && problem.empty())
        if (const auto refused = ExportOptionsProblem(*o, *map_))
            problem = *refused;
    if (!problem.empty()) {
        statusLabel()->setText(Text(problem));
        return false;
    }
    exportedPath_ = path;
    enableControls(false);
    const CellGrid* map = map_;
    const HeightmapExportOptions options = *o;
    // The job captures values instead of reading widgets, which may be used only on the GUI
    // thread. The save callback returns just success or failure to ExportHeightmap, so the details
    // stay in saveOutcome_ for finished().
    startJob(
        tr("Exporting..."),
        [this, map, options, path](const HeightmapProgress& progress) {
            result_ = ExportHeightmap(
                *map, path, options,
                [this](const std::string& to, const TextPieces& pieces) {
                    saveOutcome_ = SaveTextFileFrom(to, pieces, FifoReader::MustBeThere);
                    return saveOutcome_.ok;
                },
                progress);
        },
        [this] { finished(); });
    return true;
}

void HeightmapExportWindow::finished() {
    // Has to come first: the test of range_->isEnabled() below would fail while all controls are
    // still off.
    enableControls(true);
    if (result_.ok) {
        QString told = tr("Written to %1").arg(QFile::decodeName(exportedPath_.c_str()));
        if (layer_->currentIndex() == 0 && range_->isEnabled())
            told += tr(", heights stored with the range %1 (%2 cells clamped)")
                        .arg(Text(result_.range.text()))
                        .arg(result_.clamped);
        statusLabel()->setText(told + QStringLiteral("."));
    } else if (result_.cancelled) {
        statusLabel()->setText(tr("Export cancelled; no file was changed."));
    } else if (result_.saveFailed) {
        // The message is read as local 8-bit text, and its line breaks become spaces so that it
        // runs on in the label.
        statusLabel()->setText(QString::fromLocal8Bit(SaveFailureMessage(saveOutcome_).c_str())
                             .replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    } else {
        statusLabel()->setText(tr("The heightmap was not written: %1").arg(Text(result_.error)));
    }
}

} // namespace elev::ui
