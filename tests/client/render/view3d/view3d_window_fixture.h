#pragma once

// A window with both renderers: the 3-D view set up on a real OpenGL 3.3 context (Mesa's
// software rasteriser under Xvfb), with the 2-D renderer whose heads-up display ends its frames.

#include <raylib.h>

#include <memory>

#include "client/render/renderer.h"
#include "client/render/view3d/renderer3d.h"
#include "tests/client/window_fixture.h"

namespace ClientTest {

class View3DWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        hud = std::make_unique<Client::Renderer>(GetFontDefault());
        view3d = std::make_unique<Client::Renderer3D>();
        view3d->setup(*hud);
    }
    void TearDown() override {
        view3d.reset();
        hud.reset();
        WindowTest::TearDown();
    }

    std::unique_ptr<Client::Renderer> hud;
    std::unique_ptr<Client::Renderer3D> view3d;
};

}  // namespace ClientTest
