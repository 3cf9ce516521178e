-- Generation 10 (search_prefixes): the full-text index keeps prefix entries for
-- two-letter prefixes only, where it kept them for two, three and four. A search
-- of three letters or more reads the few words that begin with them from the
-- index's own terms, as fast on a large shop; every word written to the index
-- costs one prefix entry instead of three, so an import writes its search
-- documents in about half the time. What a search finds is unchanged.

DROP TABLE search_index;

CREATE VIRTUAL TABLE search_index USING fts5(
    title,
    subtitle,
    body,
    keywords,
    content = 'search_documents',
    content_rowid = 'id',
    tokenize = 'unicode61 remove_diacritics 2',
    prefix = '2'
);

INSERT INTO search_index (search_index) VALUES ('rebuild');
