import { ArrowRight, CalendarDays, PawPrint, Search, SearchX, User, type LucideIcon } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router-dom';
import { TruncatedText } from '../components/TruncatedText';
import { useComboboxKeys } from '../components/useComboboxKeys';
import { useDialog } from '../components/useDialog';
import type { SearchKind, SearchResult } from '../repository/records';
import { useGlobalSearch } from './useGlobalSearch';

const searchKinds: Record<SearchKind, { label: string; icon: LucideIcon }> = {
  client: { label: 'Client', icon: User },
  pet: { label: 'Pet', icon: PawPrint },
  appointment: { label: 'Appointment', icon: CalendarDays },
};

/** "3 matching records", or "First 8 matching records" when more match than are listed. */
function matchCount(listed: number, more: boolean): string {
  return more ? `First ${listed} matching records` : `${listed} matching records`;
}

export interface CommandPaletteProps {
  onClose: () => void;
}

/** The global search dialog, shown while it is open: every opening starts with an empty query. */
export function CommandPalette({ onClose }: CommandPaletteProps) {
  const navigate = useNavigate();
  const [query, setQuery] = useState('');
  const { results, more, searching, error } = useGlobalSearch(query);
  const dialog = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  // Escape, Tab and the focus as in every dialog; the search box takes the focus below.
  useDialog(dialog, { onClose });

  useEffect(() => {
    const frame = requestAnimationFrame(() => input.current?.focus());
    return () => cancelAnimationFrame(frame);
  }, []);

  const openResult = (result: SearchResult) => {
    navigate(result.route);
    onClose();
  };
  const { activeIndex, setActiveIndex, onKeyDown: onInputKeyDown } = useComboboxKeys(results, openResult);

  const activeResult = results[activeIndex];
  const blank = query.trim() === '';

  return (
    <div
      className="command-layer"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div ref={dialog} className="command-palette rings-inside" role="dialog" aria-modal="true" aria-labelledby="command-palette-title">
        <h2 id="command-palette-title" className="sr-only">
          Search Tolvane
        </h2>
        <div className="command-palette__input-row">
          <Search size={18} aria-hidden="true" />
          <label htmlFor="command-palette-input" className="sr-only">
            Search clients, pets, phone numbers, and appointments
          </label>
          <input
            ref={input}
            id="command-palette-input"
            type="text"
            role="combobox"
            aria-expanded={results.length > 0}
            aria-controls="global-search-results"
            aria-activedescendant={activeResult !== undefined ? `search-${activeResult.id}` : undefined}
            autoComplete="off"
            placeholder="Search clients, pets, phone or appointments…"
            value={query}
            onChange={(event) => {
              setQuery(event.target.value);
              setActiveIndex(0);
            }}
            onKeyDown={onInputKeyDown}
          />
          <kbd>Esc</kbd>
        </div>
        <div className="command-palette__results" aria-live="polite">
          {results.length > 0 ? (
            <>
              <p className="command-palette__hint">{searching ? 'Searching…' : matchCount(results.length, more)}</p>
              <div id="global-search-results" role="listbox" aria-label="Search results">
                {results.map((result, index) => (
                  <ResultButton
                    key={`${result.kind}-${result.id}`}
                    result={result}
                    active={index === activeIndex}
                    onHover={() => setActiveIndex(index)}
                    onOpen={() => openResult(result)}
                  />
                ))}
              </div>
            </>
          ) : blank ? (
            <div className="command-palette__empty">
              <Search size={22} aria-hidden="true" />
              <strong>Find anything in Tolvane</strong>
              <span>Start with a pet, client, phone number, email, or appointment.</span>
            </div>
          ) : (
            <div className="command-palette__empty">
              <SearchX size={22} aria-hidden="true" />
              <strong>{searching ? 'Searching…' : 'No matching records'}</strong>
              <span>{error ?? 'Try a pet name, client name, phone number, or email.'}</span>
            </div>
          )}
        </div>
        <footer className="command-palette__footer">
          <span>
            <kbd>↑</kbd>
            <kbd>↓</kbd> to move
          </span>
          <span>
            <kbd>↵</kbd> to open
          </span>
          <span className="command-palette__scope">Searches this Tolvane</span>
        </footer>
      </div>
    </div>
  );
}

interface ResultButtonProps {
  result: SearchResult;
  active: boolean;
  onHover: () => void;
  onOpen: () => void;
}

function ResultButton({ result, active, onHover, onOpen }: ResultButtonProps) {
  const kind = searchKinds[result.kind];
  const Icon = kind.icon;
  const warnings = result.warningLabels ?? [];
  return (
    <button
      type="button"
      id={`search-${result.id}`}
      role="option"
      aria-selected={active}
      className={active ? 'search-result search-result--active' : 'search-result'}
      onMouseEnter={onHover}
      onClick={onOpen}
    >
      <span className={`search-result__icon search-result__icon--${result.kind}`} aria-hidden="true">
        <Icon size={17} />
      </span>
      <span className="search-result__text">
        <TruncatedText className="search-result__title" text={result.title} />
        <TruncatedText className="search-result__description" text={result.subtitle} />
      </span>
      <span className="search-result__kind">{warnings.length > 0 ? warnings.join(', ') : kind.label}</span>
      <ArrowRight className="search-result__arrow" size={15} aria-hidden="true" />
    </button>
  );
}
