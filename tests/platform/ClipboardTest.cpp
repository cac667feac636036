/*
 * Puts text on the clipboard and reads it back, on the main thread and on a worker, expecting line
 * breaks and non-ASCII letters to survive.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/vqxClipboard.h"

using namespace vqx;

TEST(Clipboard, TextGoesThroughTheClipboard) {
  SetClipboardText("#VQ3 clipboard#\r\n<Memo Name=\"Grüße\"/>");
  EXPECT_EQ(GetClipboardText(), "#VQ3 clipboard#\r\n<Memo Name=\"Grüße\"/>");
  std::string seen;
  std::thread worker([&] {  // off the GUI thread: the process's own clipboard
    SetClipboardText("from a worker");
    seen = GetClipboardText();
  });
  worker.join();
  EXPECT_EQ(seen, "from a worker");
}
