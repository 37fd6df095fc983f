#pragma once
// The WAV File Converter of the utilities menu: how to record, converting NAME.WAV of the
// current directory into NAME.MDV beside it, and playing an MDV file through medley.
#include <string>

namespace tw::voice {

// Shows the converter's menu until the user leaves it (Escape or "Return").
void VoiceUtility();

// Where medley is: "medley.exe" (or, as programs are named here, "medley"), in any case, in
// the current directory and then beside the running program; "" when neither holds it.
std::string FindMedley();

}  // namespace tw::voice
