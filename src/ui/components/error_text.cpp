#include "ui/components/error_text.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sorlen::ui::components {

namespace {

using base::Error;
using base::ErrorKind;

// Causes a person can act on, in the order they explain a failure best: a lost connection
// also ends in a deadline, a busy database in a refused lock.
struct MarkedCause {
  ErrorKind kind;
  const char* sentence;
};
constexpr MarkedCause kMarkedCauses[] = {
    {ErrorKind::ConnectionLost,
     "no se pudo conectar con la base de datos; revise la red o espere a que el servidor vuelva a estar "
     "disponible e intente de nuevo"},
    {ErrorKind::Busy, "la base de datos está ocupada con el trabajo de otro usuario; intente de nuevo en unos momentos"},
    {ErrorKind::DeadlineExceeded,
     "la base de datos está ocupada o no respondió a tiempo; intente de nuevo en unos momentos"},
    {ErrorKind::NoRows, "el registro ya no existe (otro usuario pudo haberlo eliminado); actualice la lista"},
    {ErrorKind::UniqueViolation, "ya existe un registro con esos datos; revise los datos e intente de nuevo"},
    {ErrorKind::ForeignKeyViolation,
     "el registro está en uso o depende de otro que ya no existe (otro usuario pudo haberlo cambiado); actualice "
     "la lista"},
    {ErrorKind::Canceled, "la operación fue cancelada"},
};

// Database, outside (a library's, the system's, a web service's) and our own log texts: never
// for a person.
bool IsForeign(const Error& link) {
  switch (link.Kind()) {
    case ErrorKind::Database:
    case ErrorKind::UniqueViolation:
    case ErrorKind::ForeignKeyViolation:
    case ErrorKind::External:
    case ErrorKind::Internal:
      return true;
    default:
      return false;
  }
}

// The links whose words the outermost text repeats, outermost first: what a person would read
// of the chain. Below them, a link put its cause into words of its own.
std::vector<const Error*> ReadLinks(const Error& error) {
  std::vector<const Error*> read;
  for (const Error* e = &error; e != nullptr; e = e->Cause()) {
    if (!e->Message().empty() && error.Message().find(e->Message()) == std::string::npos) break;
    read.push_back(e);
  }
  return read;
}

// Whether each link from `error` down to `link` only put its step before its cause's text
// ("<step>: <cause>"): nobody wrote a sentence of their own over the cause on the way.
bool OnlyStepsAbove(const Error& error, const Error* link) {
  for (const Error* e = &error; e != link && e != nullptr; e = e->Cause()) {
    if (e->Cause() == nullptr || !e->Message().ends_with(": " + e->Cause()->Message())) return false;
  }
  return true;
}

// The outermost link's own words before ": <cause>", when its cause stands at its end.
std::string StepOf(const Error& error, const std::vector<const Error*>& read) {
  const Error* cause = error.Cause();
  if (cause == nullptr) return {};
  const std::string& text = error.Message();
  const std::string tail = ": " + cause->Message();
  if (text.size() <= tail.size() || !text.ends_with(tail)) return {};
  std::string step = text.substr(0, text.size() - tail.size());
  for (const Error* link : read) {
    if (IsForeign(*link) && step.find(link->Message()) != std::string::npos) return {};
  }
  return step;
}

constexpr const char* kOutcomeUnknown =
    "No se pudo confirmar si se guardó. Revise la lista antes de volver a ingresarlo.";

bool ReadsForeignWords(const std::vector<const Error*>& read) {
  for (const Error* link : read) {
    if (IsForeign(*link)) return true;
  }
  return false;
}

// For foreign words that say nothing a person can act on.
QString GeneralSentence(const std::vector<const Error*>& read) {
  for (const Error* link : read) {
    if (link->Kind() == ErrorKind::Database) return QStringLiteral("no se pudo completar la operación en la base de datos");
  }
  return QStringLiteral("no se pudo completar la operación");
}

QString Joined(const std::string& step, const QString& sentence) {
  if (step.empty()) return sentence;
  return QString::fromStdString(step) + QStringLiteral(": ") + sentence;
}

std::function<void(const std::string&)>& HiddenCauseLog() {
  static std::function<void(const std::string&)> log;
  return log;
}

}  // namespace

QString CauseSentence(const Error& error) {
  const std::vector<const Error*> read = ReadLinks(error);
  for (const MarkedCause& marked : kMarkedCauses) {
    for (const Error* link : read) {
      if (link->Kind() == marked.kind) return QString::fromUtf8(marked.sentence);
    }
  }
  // The innermost words read were written over a cause of their own (the system's, a
  // library's): they are the sentence, whatever steps of our own stand between them and the
  // outermost step.
  const Error* innermost = read.empty() ? nullptr : read.back();
  if (innermost != nullptr && innermost != &error && innermost->Cause() != nullptr && !IsForeign(*innermost) &&
      OnlyStepsAbove(error, innermost)) {
    return QString::fromStdString(innermost->Message());
  }
  return {};
}

QString ErrorText(const Error& error) {
  if (base::IsOutcomeUnknown(error)) return QString::fromUtf8(kOutcomeUnknown);
  const std::vector<const Error*> read = ReadLinks(error);
  const std::string step = StepOf(error, read);
  if (const QString sentence = CauseSentence(error); !sentence.isEmpty()) return Joined(step, sentence);
  if (!ReadsForeignWords(read)) return QString::fromStdString(error.Message());
  // Words nobody put into Spanish: the step that failed names it, the cause goes to the log.
  if (!step.empty()) return QString::fromStdString(step);
  return GeneralSentence(read);
}

QString CauseText(const Error& error) {
  if (base::IsOutcomeUnknown(error)) return QString::fromUtf8(kOutcomeUnknown);
  if (const QString sentence = CauseSentence(error); !sentence.isEmpty()) return sentence;
  const std::vector<const Error*> read = ReadLinks(error);
  if (ReadsForeignWords(read)) return GeneralSentence(read);
  return QString::fromStdString(error.Message());
}

QString ReportedErrorText(const Error& error) {
  const QString shown = ErrorText(error);
  if (shown.toStdString() != error.Message() && HiddenCauseLog()) HiddenCauseLog()(base::LogText(error));
  return shown;
}

void SetHiddenCauseLog(std::function<void(const std::string&)> log) { HiddenCauseLog() = std::move(log); }

}  // namespace sorlen::ui::components
