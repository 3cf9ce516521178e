import { ChevronLeft, ChevronRight } from 'lucide-react';
import { useEffect, useId, useImperativeHandle, type ComponentType, type Ref } from 'react';
import { InlineNotice } from '../../components/InlineNotice';
import type { Id, Page } from '../../repository/records';
import type { ResultRowProps } from './RecordRow';
import { useRecordSearch, type RecordSearchActions, type SearchRequest } from './useRecordSearch';
import './recordBrowser.css';
import { SearchBox } from '../../components/SearchBox';
import { pressedKey } from '../../helpers/pressedKey';

export interface RecordBrowserWords {
  /** The region's name, e.g. "Client search results". */
  label: string;
  searchLabel: string;
  placeholder: string;
  /** Singular and plural of the summary, e.g. ["client", "clients"]. */
  noun: readonly [string, string];
  loadingLine: string;
  emptyTitle: string;
  emptyLine: string;
}

interface RecordBrowserProps<T> {
  words: RecordBrowserWords;
  /** Asks the repository for one page of results. */
  load: (request: SearchRequest) => Promise<Page<T>>;
  selectedId: Id | undefined;
  /** A row was chosen, or the first result arrived while nothing is selected. */
  onSelect: (id: Id) => void;
  /** One result; a memoised component, so a keystroke, which leaves the shown page as it is, renders no row. */
  Row: ComponentType<ResultRowProps<T>>;
  /** Escape in the box empties it; a key cap says so while it holds text. */
  escapeClears?: boolean;
  /** Lets the screen put a saved record's name in the box or show archived records after an archive. */
  ref?: Ref<RecordSearchActions>;
}

/**
 * The left column of a record screen: the search box, the archive switch, the
 * summary, the rows and the pager. The search lives here, so a keystroke
 * renders this column only, never the record beside it.
 */
export function RecordBrowser<T extends { id: Id }>({
  words,
  load,
  selectedId,
  onSelect,
  Row,
  escapeClears = false,
  ref,
}: RecordBrowserProps<T>) {
  const archivedId = useId();
  const search = useRecordSearch(load);
  const { setText, setIncludeArchived, setPage } = search.actions;
  useImperativeHandle(ref, () => search.actions, [search.actions]);
  const { data, loading, error } = search.results;
  const first = data?.items[0]?.id;
  useEffect(() => {
    if (selectedId === undefined && first !== undefined) onSelect(first);
  }, [selectedId, first, onSelect]);
  const listed = error === undefined && data !== undefined && data.items.length > 0;
  const total = data?.total ?? 0;
  const pages = Math.max(1, data?.totalPages ?? 1);
  const page = data?.page ?? search.page;
  const [singular, plural] = words.noun;
  const summary = `${total} ${total === 1 ? singular : plural}`;
  return (
    <section className="record-browser" aria-label={words.label}>
      <SearchBox
        aria-label={words.searchLabel}
        placeholder={words.placeholder}
        value={search.text}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (escapeClears && pressedKey(event) === 'Escape' && search.text !== '') {
            event.preventDefault();
            setText('');
          }
        }}
        trailing={
          escapeClears &&
          search.text !== '' && (
            <kbd className="record-browser__keycap" aria-hidden="true">
              ESC
            </kbd>
          )
        }
      />
      <label className="record-browser__archived" htmlFor={archivedId}>
        <input
          id={archivedId}
          type="checkbox"
          checked={search.includeArchived}
          onChange={(event) => setIncludeArchived(event.target.checked)}
        />
        Show archived
      </label>
      <p className="record-browser__summary" aria-live="polite">
        {summary}
        {search.answeredText !== '' && <span> · Matching “{search.answeredText}”</span>}
      </p>
      <div className="record-browser__list rings-inside" aria-busy={loading}>
        {/* Rows already shown stay where they are while the next key's search runs: a line
            put above them would move the whole list down and back on every key. */}
        {loading && !listed && <p className="record-browser__loading">{words.loadingLine}</p>}
        {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
        {data !== undefined && error === undefined && data.items.length === 0 && !loading && (
          <div className="record-browser__empty">
            <strong>{words.emptyTitle}</strong>
            <p>{words.emptyLine}</p>
          </div>
        )}
        {listed && (
          <ul>
            {data.items.map((item) => (
              <Row key={item.id} item={item} selected={item.id === selectedId} onSelect={onSelect} />
            ))}
          </ul>
        )}
      </div>
      <nav className="record-browser__pager" aria-label={`${singular} pages`}>
        <button
          type="button"
          className="button button--icon"
          aria-label={`Previous ${singular} page`}
          disabled={page <= 1}
          onClick={() => setPage(page - 1)}
        >
          <ChevronLeft size={16} aria-hidden="true" />
        </button>
        <span>
          Page {page} of {pages}
        </span>
        <button
          type="button"
          className="button button--icon"
          aria-label={`Next ${singular} page`}
          disabled={data === undefined || page >= pages}
          onClick={() => setPage(page + 1)}
        >
          <ChevronRight size={16} aria-hidden="true" />
        </button>
      </nav>
    </section>
  );
}
