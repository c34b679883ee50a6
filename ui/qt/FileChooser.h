#pragma once
// The open-file dialog of LoadFile, behind a function so tests can
// answer it.

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace quillon {

// The chosen path, or nothing when the operator cancelled.
using FileChooser = std::function<std::optional<std::string>(QWidget* parent, const std::string& start)>;

// QFileDialog for an existing firmware file, starting at `start`.
std::optional<std::string> ChooseFirmwareFile(QWidget* parent, const std::string& start);

}  // namespace quillon
