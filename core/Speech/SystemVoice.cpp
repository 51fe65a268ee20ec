/*
 * Speaks a list of texts on a worker thread and reports progress on the main thread. speak() ends
 * the previous list, picks one voice for all texts and queues a numbered job for each text that is
 * not blank. work() takes the jobs in order, sound() synthesizes and plays them, and the reports
 * travel back as queued calls. A stop is noticed on both sides: the raised generation makes jobs
 * stale for the worker, and the emptied queued_ map makes late reports fall away on the main
 * thread.
 */
#include "Speech/SystemVoice.h"

#include "Speech/EspeakSpeech.h"
#include "Speech/EspeakVoices.h"
#include "Platform/LanguageGuess.h"
#include "Speech/VoicePick.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace lumera {

namespace {

// Blank means spaces and tabs only: a line break alone is still handed to the voice.
bool isBlank(const QString& text) {
    // An empty text counts as blank too, since all_of is true for an empty range.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; });
}

// Samples handed to the sound at a time: a stop is heard within one of them.
constexpr int chunksASecond = 50;

} // namespace

SystemVoice::SystemVoice(ChosenVoice chosen, std::unique_ptr<SoundOut> sound)
    : chosen_(std::move(chosen)), sound_(std::move(sound)) {
    // A null output is replaced before the thread starts, so the worker can use sound_ without a
    // check.
    if (!sound_)
        sound_ = SoundOut::paced();
    thread_ = std::thread([this] { work(); });
}

SystemVoice::~SystemVoice() {
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing its condition and going to sleep. The flag also makes the running job stale, so
        // the join does not wait for the whole text.
        std::lock_guard guard(mutex_);
        quitting_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

QString SystemVoice::systemLanguage() {
    return QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

std::vector<InstalledVoice> SystemVoice::installedVoices() {
    // Listed once: while a voice speaks it holds espeak-ng, and the main thread must not wait.
    static const std::vector<InstalledVoice> voices = EspeakVoices::installed();
    return voices;
}

std::optional<QString> SystemVoice::voice(const std::vector<QString>& texts, const QString& chosen,
                                          const std::vector<InstalledVoice>& voices,
                                          const QString& systemLanguage) {
    QStringList joined;
    for (const QString& text : texts)
        joined << text;
    // All texts are judged together, so a short one cannot switch the voice in the middle of a
    // list.
    const QString language = LanguageGuess::dominant(joined.join(QLatin1Char(' '))).value_or(systemLanguage);
    const QString base = InstalledVoice::base(language);
    // A chosen voice of another base language is passed over: an "en-US" choice is not used for a
    // text guessed as "de".
    if (!chosen.isEmpty())
        for (const InstalledVoice& voice : voices)
            if (voice.id == chosen && voice.baseLanguage() == base)
                return voice.id;
    // espeak-ng's own voice for a language is the one named by the bare language code.
    std::optional<QString> systemDefault;
    for (const InstalledVoice& voice : voices)
        if (voice.language.compare(base, Qt::CaseInsensitive) == 0) {
            systemDefault = voice.id;
            break;
        }
    const auto picked = VoicePick::best(voices, language, systemLanguage, systemDefault);
    return picked ? std::optional<QString>(picked->id) : std::nullopt;
}

void SystemVoice::speak(const std::vector<QString>& texts) {
    // Besides ending the old speech, this empties last_, which the test for an empty list below
    // relies on.
    stop();
    if (!voices_)
        voices_ = installedVoices();
    const QString voice =
        SystemVoice::voice(texts, chosen_ ? chosen_() : QString(), *voices_, systemLanguage())
            .value_or(QString());
    std::vector<Job> jobs;
    // Read after stop() has raised it, so the new jobs carry the current number and the old ones
    // do not.
    const quint64 generation = generation_.load();
    // Skipped texts keep their place in the numbering: "Hi", " ", "Bye" give jobs with the indexes
    // 0 and 2, as onWord must name the caller's own index.
    for (int index = 0; index < int(texts.size()); ++index) {
        const QString& text = texts[std::size_t(index)];
        if (isBlank(text))
            continue;
        const Utterance id = ++nextID_;
        queued_[id] = index;
        last_ = id;
        jobs.push_back({id, text, voice, generation});
    }
    // With nothing to say, the finish comes directly, before speak() returns.
    if (!last_) {
        if (onFinish)
            onFinish();
        return;
    }
    {
        std::lock_guard guard(mutex_);
        jobs_.insert(jobs_.end(), jobs.begin(), jobs.end());
    }
    wake_.notify_all();
}

void SystemVoice::stop() {
    queued_.clear();
    last_.reset();
    {
        std::lock_guard guard(mutex_);
        // Raised under the mutex so that a worker waiting out its pause cannot miss the change.
        ++generation_;
        jobs_.clear();
    }
    wake_.notify_all();
}

// MARK: The speaking thread

void SystemVoice::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quitting_ || !jobs_.empty(); });
            if (quitting_)
                return;
            job = jobs_.front();
            jobs_.pop_front();
        }
        // A stop may have come after the job left the queue, where clearing the queue no longer
        // reaches it.
        if (stale(job))
            continue;
        sound(job);
        if (stale(job))
            continue;
        {
            std::unique_lock lock(mutex_);
            // The wait returns true as soon as the job is stale, which cuts the pause short and
            // skips the report; after the full pause it returns false.
            if (wake_.wait_for(lock, std::chrono::duration<double>(pauseAfter), [&] { return stale(job); }))
                continue;
        }
        const Utterance id = job.id;
        QMetaObject::invokeMethod(this, [this, id] { heardAll(id); }, Qt::QueuedConnection);
    }
}

void SystemVoice::sound(const Job& job) {
    const int rate = EspeakSpeech::sampleRate();
    // Without a working synthesizer the text passes unheard, yet work() still reports it, so the
    // list comes to its finish.
    if (rate <= 0)
        return;
    // At 22050 Hz a chunk is 441 samples, or 20 ms; the lower bound of 1 keeps the loop in play()
    // moving.
    const std::size_t chunk = std::size_t(std::max(rate / chunksASecond, 1));
    std::deque<SpokenText::Word> waiting; // made, not yet heard
    std::size_t played = 0;
    // Seconds of this text already heard: 22050 samples played at 22050 Hz with 0.1 s still queued
    // give 0.9.
    const auto heardUntil = [&] { return double(played) / rate - sound_->unheard(); };
    const auto tellHeard = [&](double until) {
        // Words wait in the order they were made, so the loop can stop at the first one still
        // ahead.
        for (; !waiting.empty() && waiting.front().seconds <= until; waiting.pop_front()) {
            const Utterance id = job.id;
            const TextRange range = waiting.front().range;
            QMetaObject::invokeMethod(this, [this, id, range] { heardWord(id, range); },
                                      Qt::QueuedConnection);
        }
    };
    // The sound goes out piece by piece as it is made, so the first words are heard before
    // the rest of the text is made, and a stop is heard within one piece.
    const auto play = [&](const qint16* samples, std::size_t count) {
        for (std::size_t at = 0; at < count; at += chunk) {
            if (stale(job))
                return false;
            const std::size_t piece = std::min(chunk, count - at);
            sound_->play(samples + at, piece, rate);
            played += piece;
            tellHeard(heardUntil());
        }
        return !stale(job);
    };
    const auto made = [&](const SpokenText::Word& word) { waiting.push_back(word); };
    std::optional<SpokenText> spoken = EspeakSpeech::speak(job.text, job.voice, made, play);
    // The default voice is tried only when nothing has been played; otherwise the start of the
    // text would be heard twice.
    if (!spoken && !job.voice.isEmpty() && played == 0)
        spoken = EspeakSpeech::speak(job.text, {}, made, play);
    // The last words are told as the sound still queued is heard.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(sound_->unheard() + 0.5);
    // The deadline, half a second beyond the sound still queued, ends the wait even if the
    // reported latency never falls.
    while (spoken && !waiting.empty() && !stale(job) && std::chrono::steady_clock::now() < deadline) {
        tellHeard(heardUntil());
        if (!waiting.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (stale(job)) {
        sound_->discard();
        return;
    }
    // Tells any words left over, whatever their time, so none is missing before the text is
    // reported as heard.
    tellHeard(std::numeric_limits<double>::infinity());
    sound_->drain();
}

// MARK: Reports, on the main thread

void SystemVoice::heardWord(Utterance id, TextRange range) {
    // Ids are not reused, so a report sent before a stop finds no entry here, even when a new list
    // is already queued.
    const auto found = queued_.find(id);
    if (found == queued_.end())
        return;
    if (onWord)
        onWord(found->second, range);
}

void SystemVoice::heardAll(Utterance id) {
    // Only the last text ends the list; reports of earlier ones change nothing.
    if (!queued_.count(id) || last_ != id)
        return;
    // Cleared before the callback, so that onFinish may call speak() without its new entries being
    // wiped.
    queued_.clear();
    last_.reset();
    if (onFinish)
        onFinish();
}

} // namespace lumera
