#include <gtest/gtest.h>

#include <QApplication>

TEST(UiSmoke, ApplicationRunsOffscreen) { EXPECT_EQ(QGuiApplication::platformName(), "offscreen"); }
