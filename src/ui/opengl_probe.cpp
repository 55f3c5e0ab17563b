/*
 * Finds out whether this system can drive the 3D view by making a throwaway OpenGL context and
 * asking the driver for its version. The outcome travels in one OpenGlProbe value, filled step by
 * step, so an early return leaves the later fields at their defaults. One function keeps the first
 * outcome for the rest of the run, and the refusal text is built from the same fields.
 */
#include "ui/opengl_probe.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRegularExpression>
#include <QSurfaceFormat>

namespace elev::ui {

QString OpenGlProbe::refusal() const {
    const QString needed = QStringLiteral("%1.%2").arg(kNeededMajor).arg(kNeededMinor);
    // Also taken when a context was made but could not be used, since the probe clears the flag
    // then; major and minor may be filled but are not shown.
    if (!contextCreated)
        return QStringLiteral("The 3D view needs OpenGL %1, and no OpenGL driver could be "
                              "started here, so the 3D view is off; the rest of the editor works "
                              "as before.")
            .arg(needed);
    return QStringLiteral("The 3D view needs OpenGL %1, but the driver here offers only OpenGL "
                          "%2.%3, so the 3D view is off; the rest of the editor works as before.")
        .arg(needed)
        .arg(major)
        .arg(minor);
}

OpenGlProbe ProbeOpenGlNow() {
    OpenGlProbe p;
    QSurfaceFormat format;
    format.setVersion(OpenGlProbe::kNeededMajor, OpenGlProbe::kNeededMinor);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create())
        return p;
    p.contextCreated = true;
    // These numbers stand if the driver's version text cannot be parsed below.
    p.major = context.format().majorVersion();
    p.minor = context.format().minorVersion();
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (surface.isValid() && context.makeCurrent(&surface)) {
        // the version the driver reports, rather than the one asked for
        const auto* text =
            reinterpret_cast<const char*>(context.functions()->glGetString(GL_VERSION));
        const auto m = QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)"))
                           .match(QString::fromLatin1(text ? text : ""));
        if (m.hasMatch()) {
            p.major = m.captured(1).toInt();
            p.minor = m.captured(2).toInt();
        }
        const auto* renderer =
            reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
        p.renderer = QString::fromLatin1(renderer ? renderer : "");
        context.doneCurrent();
    } else {
        p.contextCreated = false;
        return p;
    }
    // The minor number counts only when the majors are equal: 4.0 passes although 0 is below 3,
    // while 3.2 fails.
    p.usable = p.major > OpenGlProbe::kNeededMajor ||
               (p.major == OpenGlProbe::kNeededMajor && p.minor >= OpenGlProbe::kNeededMinor);
    // These platforms may make a context, but they draw no OpenGL widget.
    const QString platform = QGuiApplication::platformName();
    // Clearing contextCreated too makes refusal() report a missing driver instead of calling a
    // sufficient version too low.
    if (p.usable && (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))) {
        p.usable = false;
        p.contextCreated = false;
    }
    return p;
}

const OpenGlProbe& ProbeOpenGl() {
    static const OpenGlProbe probe = ProbeOpenGlNow();
    return probe;
}

} // namespace elev::ui
