#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rp {

class AutomationDriver;

// `texts`: every active text and input field of the scene, one a line, as `PATH<TAB>TEXT` with
// PATH the node's full path as the click log writes it (line breaks in TEXT as "\n"). An input
// field shows its content and hides the texts it draws with. `print` takes each line (the
// standard output when not given).
void RegisterTextVerbs(AutomationDriver& driver, std::function<void(const std::string& line)> print = nullptr);

// The lines `texts` prints, without their line breaks.
std::vector<std::string> ActiveTextLines();

} // namespace rp
