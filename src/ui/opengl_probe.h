#pragma once

#include <QString>

namespace elev::ui {

// What the 3D view needs of OpenGL, and what this system offers. Showing an OpenGL widget
// without a working context would crash inside Qt, so the view asks a plain context first.
struct OpenGlProbe {
    static constexpr int kNeededMajor = 3;
    static constexpr int kNeededMinor = 3;

    bool usable = false;
    bool contextCreated = false;
    int major = 0, minor = 0; // the version found, when a context could be made
    QString renderer;
    // One sentence for the window when the view cannot draw: the version found and the one
    // needed.
    QString refusal() const;
};

// Tries once per run: a 3.3 core context on an offscreen surface, its version read back.
const OpenGlProbe& ProbeOpenGl();
// The same without the memory of an earlier try.
OpenGlProbe ProbeOpenGlNow();

} // namespace elev::ui
