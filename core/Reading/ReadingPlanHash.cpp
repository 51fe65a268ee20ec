/*
 * Hashes each plan record by handing its fields to Hashing::of. A specialisation may leave out a
 * field and still be correct, but it must not take in one that the record's operator== ignores, or
 * equal values could hash differently. A change to a record's comparison therefore has to be
 * checked against its hash here.
 */
#include "Model/Hashing.h"
#include "Reading/ReadingPlan.h"

using namespace lumera;

std::size_t std::hash<IndexRange>::operator()(const IndexRange& value) const noexcept {
    return Hashing::of(value.lower, value.upper);
}

std::size_t
std::hash<ReadingPlan::Options>::operator()(const ReadingPlan::Options& value) const noexcept {
    return Hashing::of(value.target, value.min, value.max);
}

std::size_t
std::hash<ReadingPlan::Token>::operator()(const ReadingPlan::Token& value) const noexcept {
    // Neither the word's text nor its marks are part of a token, so words at the same place in two
    // plans hash alike if their flags agree.
    return Hashing::of(value.kind, int(value.block), value.startsBlock, value.endsSentence, value.endsBlock,
                       value.range.location, value.range.length);
}

std::size_t
std::hash<ReadingPlan::Sentence>::operator()(const ReadingPlan::Sentence& value) const noexcept {
    // The sentence's text is likewise left out; only its position counts.
    return Hashing::of(value.index, value.block, value.tokens, value.range.location,
                       value.range.length);
}

std::size_t
std::hash<ReadingPlan::Term>::operator()(const ReadingPlan::Term& value) const noexcept {
    return Hashing::of(value.term, value.sentence);
}

std::size_t
std::hash<ReadingPlan::Shape>::operator()(const ReadingPlan::Shape& value) const noexcept {
    return Hashing::of(value.kind, value.sentence);
}

std::size_t
std::hash<ReadingPlan::Section>::operator()(const ReadingPlan::Section& value) const noexcept {
    return Hashing::of(value.index, value.title, value.tokens, value.blocks, value.wordCount,
                       value.sentences, value.keyIdeas, value.ideaSentences, value.terms,
                       value.shape, value.genre);
}

std::size_t
std::hash<ReadingPlan::Paragraph>::operator()(const ReadingPlan::Paragraph& value) const noexcept {
    return Hashing::of(value.block, value.sentences, value.opens);
}

std::size_t std::hash<ReadingPlan::BreakCandidate>::operator()(
    const ReadingPlan::BreakCandidate& value) const noexcept {
    // The anchor is spread into its block, offset and sentence.
    return Hashing::of(value.end, value.words, value.anchor.block, value.anchor.offset,
                       value.anchor.sentence);
}
