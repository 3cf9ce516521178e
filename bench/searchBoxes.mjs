// The Clients and Pets screens' searches, the search palette and the booking panel's pet
// search as the keystroke benchmarks see them, in Chromium or in the real window: the dialog that
// holds each box, where its rows and their titles are drawn, the text it
// shows while a search is on its way, and the repository's own titles for a
// word, asked through `ask(operation, args)`.

export const clientSearch = {
  searchLabel: 'Search clients',
  results: '[aria-label="Client search results"]',
  titles: 'li strong',
  busy: 'Finding clients…',
  expected: async (ask, word) =>
    (await ask('searchClients', [word, { page: 1, pageSize: 20 }])).items.map((c) => `${c.firstName} ${c.lastName}`.trim() || c.preferredName),
};

export const petSearch = {
  searchLabel: 'Search pets',
  results: '[aria-label="Pet search results"]',
  titles: 'li strong',
  busy: 'Finding pets…',
  expected: async (ask, word) => (await ask('searchPets', [word, { page: 1, pageSize: 20 }])).items.map((pet) => pet.name),
};

export const paletteSearch = {
  dialog: 'Search Tolvane',
  results: '.command-palette__results',
  titles: '.search-result__title',
  busy: 'Searching…',
  // The palette asks for one more than the eight it lists, to tell whether more match.
  expected: async (ask, word) => (await ask('searchGlobal', [word, { pageSize: 9 }])).slice(0, 8).map((hit) => hit.title),
};

export const bookingPetSearch = {
  dialog: 'New appointment',
  results: '[aria-label="Matching pets"]',
  titles: 'li strong',
  busy: undefined,
  expected: async (ask, word) => (await ask('searchPets', [word, { pageSize: 8 }])).items.map((pet) => pet.name),
};
