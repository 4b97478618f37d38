#include "save_message.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveMessage, NamesEveryPieceOfWorkThatWasNotSaved) {
    using quorvane::unsavedMessage;
    EXPECT_EQ(unsavedMessage({}, "disk full"), "");
    EXPECT_EQ(unsavedMessage({"the patterns"}, "disk I/O error"),
              "The patterns could not be saved: disk I/O error");
    EXPECT_EQ(unsavedMessage({"the patterns", "the matrix set"}, "x"),
              "The patterns and the matrix set could not be saved: x");
    EXPECT_EQ(unsavedMessage({"the notation", "the seven-segment wiring", "the code settings"},
                             "attempt to write a readonly database\n/data/Quorvane.preferences"),
              "The notation, the seven-segment wiring and the code settings could not be saved: "
              "attempt to write a readonly database\n/data/Quorvane.preferences");
}

}  // namespace
