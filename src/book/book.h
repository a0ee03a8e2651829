// The opening book.
#pragma once

namespace velmorant {

extern int BookMisses;  // book probes in a row that found no move this game

}  // namespace velmorant
