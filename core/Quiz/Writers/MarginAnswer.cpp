/*
 * Copies a checked answer into a margin message one sentence at a time, finding each citation's
 * passage by its number and adding a sentence id only where the cited passage is the open
 * document's own text.
 */
#include "Quiz/Writers/MarginAnswer.h"

#include "Library/Highlights/MarginAnswerPlace.h"

namespace lumera {

MarginThread::Message answerMessage(const PassageAnswer& answer, const QUuid& document,
                                    const ReadingPlan* plan, const std::optional<QString>& read) {
    MarginThread::Message message;
    message.id = QUuid::createUuid();
    message.who = MarginThread::Message::Who::claude;
    for (const PassageAnswer::Sentence& sentence : answer.sentences) {
        MarginThread::Sentence made{sentence.text, {}};
        for (const PassageAnswer::Citation& citation : sentence.citations) {
            // Numbers count from one: with eight passages, 1 gives index 0 and 8 gives index 7,
            // while 0 and 9 are skipped.
            const int index = citation.number - 1;
            // A number outside the passages names nothing; it is no dropped sentence.
            if (index < 0 || index >= int(answer.passages.size())) continue;
            const PassageHit& hit = answer.passages[std::size_t(index)];
            MarginThread::Citation cited{hit.documentID, hit.title, hit.block, citation.quote,
                                         std::nullopt,   hit.claim, hit.file};
            // Evidence made from a page's citation bears that page's id too, so a matching id
            // alone does not show that the quote stands in the plan's text.
            if (!hit.claim && !hit.file && hit.documentID == document && plan)
                if (auto holding = sentenceHolding(*plan, citation.quote, hit.block))
                    cited.sentence = holding->id();
            made.citations.push_back(std::move(cited));
        }
        message.sentences.push_back(std::move(made));
    }
    message.unsaid = answer.unsaid;
    message.dropped = answer.dropped;
    message.read = read;
    return message;
}

} // namespace lumera
