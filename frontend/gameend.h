// The result line printed after every move made outside the search.
#pragma once

void reportGameEnd();
