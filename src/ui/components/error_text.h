#pragma once

#include <QString>
#include <functional>
#include <string>

#include "base/error.h"

namespace sorlen::ui::components {

// The sentence a person reads for the cause of a failure, what failed and what to do, when the
// cause is one the chain marks (a lost connection, a busy database, a deadline, a record that is
// gone, words of a library or of the system); empty when the chain's own Spanish says it.
QString CauseSentence(const base::Error& error);

// What a person reads of an error: the step that failed, as the outermost link names it, then
// the sentence for its cause. A chain without a marked cause is the program's own Spanish and is
// read as it is; a save whose outcome could not be told asks to check the list.
QString ErrorText(const base::Error& error);

// The cause alone, for a caller that names the failed step in its own words: the sentence for a
// marked cause, a general line for words nobody put into Spanish, else the chain's own text.
QString CauseText(const base::Error& error);

// ErrorText, with the whole chain written to the log set below when the person reads less than
// the chain holds.
QString ReportedErrorText(const base::Error& error);

// Where ReportedErrorText writes what it kept from the person (the program's error log).
void SetHiddenCauseLog(std::function<void(const std::string&)> log);

}  // namespace sorlen::ui::components
