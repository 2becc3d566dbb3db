// A folder of files that the program keeps beside the log: made when
// needed, its files listed and read whole.
#pragma once

#include <string>
#include <vector>

namespace platform {

// `name` inside `folder`, joined by the system's rule.
std::string path_in(const std::string& folder, const std::string& name);

// Makes the folder unless it is there already; Failure if it can't.
void make_folder(const std::string& path);

// The names of the folder's files (not its subfolders), in no particular
// order; none where the folder is missing. Failure if it can't be read.
std::vector<std::string> file_names(const std::string& path);

}  // namespace platform
