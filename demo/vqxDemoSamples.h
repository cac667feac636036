#pragma once
// The demo's catalogue of sample reports: the groups of the sample tree in their order, each
// with its samples (text and number). A sample's template is the file named by its number with
// ".vq3" in the demo's folder. The last group has no text and no samples: the tree's closing
// empty node.

#include <string>
#include <vector>

namespace vqx {

struct TvqxDemoSample {
  std::string Text;
  int Number = 0;
};

struct TvqxDemoGroup {
  std::string Text;
  std::vector<TvqxDemoSample> Samples;
};

const std::vector<TvqxDemoGroup>& vqxDemoSampleTree();
// `folder` (with or without a trailing separator) joined with NUMBER.vq3.
std::string vqxDemoSampleFile(const std::string& folder, int number);
// The file name alone, as the window's file label shows it.
std::string vqxDemoSampleFileName(int number);
// Whether some sample of the tree has this number.
bool vqxDemoHasSample(int number);

}  // namespace vqx
