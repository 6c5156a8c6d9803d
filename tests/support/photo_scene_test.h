#pragma once
// Tests of the photo step: the certificate scene on template 2.0, whose photo
// box is the general one (388, 36, 72, 84), with a name and an age typed in.

#include "certificate_scene.h"

#include <gtest/gtest.h>

class PhotoSceneTest : public ::testing::Test {
protected:
    scene::CertificateScene scene;

    void SetUp() override
    {
        scene.Choose(2, 0);
        scene.SetName("Odrin");
        scene.SetAge("27");
    }
};
