import { useState } from 'react';
import { InlineNotice } from '../../components/InlineNotice';
import type { Pet } from '../../repository/records';
import { PetAvatar } from './PetAvatar';
import { moreMatchesLine, ownerLine } from './petMatches';
import { usePetSearch } from './useBookingLoads';
import { SearchBox } from '../../components/SearchBox';

interface PetSearchProps {
  /** The text the box opens with: what it held when the person last left it. */
  initialText: string;
  /** The chosen pet, with the text that found it. */
  onChoose: (pet: Pet, text: string) => void;
}

const activeWarningCount = (pet: Pet) => pet.warnings.filter((warning) => warning.active).length;

/**
 * The search box and the matching pets, each a button that chooses it. The
 * text is held here, so a key draws the search and its list again, not the
 * whole panel around them.
 */
export function PetSearch({ initialText, onChoose }: PetSearchProps) {
  const [text, setText] = useState(initialText);
  const search = usePetSearch(text);
  const matches = search.data?.matches ?? [];
  const more = search.data === undefined ? undefined : moreMatchesLine(search.data);
  return (
    <div className="booking-search">
      <SearchBox
        value={text}
        onChange={(event) => setText(event.target.value)}
        placeholder="Search owner, pet, phone, or email"
        aria-label="Search for a client or pet"
        autoFocus
      />
      {search.error !== undefined && <InlineNotice tone="error">{search.error}</InlineNotice>}
      {matches.length > 0 && (
        <ul className="booking-pet-results" aria-label="Matching pets">
          {matches.map(({ pet, owner }) => (
            <li key={pet.id}>
              <button type="button" onClick={() => onChoose(pet, text)}>
                <PetAvatar name={pet.name} />
                <span className="booking-pet-results__name">
                  <strong>{pet.name}</strong> <span>{pet.breed}</span>{' '}
                  <span className="booking-pet-results__owner">{ownerLine(owner)}</span>
                </span>{' '}
                {activeWarningCount(pet) > 0 && (
                  <span className="booking-pet-results__warnings">{activeWarningCount(pet)} warning(s)</span>
                )}
              </button>
            </li>
          ))}
        </ul>
      )}
      {more !== undefined && (
        <p className="booking-search__more" role="status">
          {more}
        </p>
      )}
      {!search.loading && search.error === undefined && text.trim() !== '' && matches.length === 0 && (
        <p className="booking-search__empty">No matching pets. Check spelling or add a new household.</p>
      )}
    </div>
  );
}
