import { Search, UserRound } from 'lucide-react';
import { useDeferredValue, useRef } from 'react';
import { clientFullName } from '../helpers/clientName';
import type { Client } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { useAsyncData } from '../repository/useAsyncData';
import { pressedKey } from '../helpers/pressedKey';
import { useComboboxKeys } from '../components/useComboboxKeys';

interface OwnerPickerProps {
  inputId: string;
  text: string;
  ownerChosen: boolean;
  onType: (text: string) => void;
  onChoose: (client: Client) => void;
}

/**
 * Finds the owner by name or phone; typing drops the chosen owner until a
 * result is chosen again. Down and Up move through the results and Enter picks
 * the highlighted one, never submitting the form. Choosing hides the list, so
 * the focus goes back to the box and the next Tab moves on through the form.
 */
export function OwnerPicker({ inputId, text, ownerChosen, onType, onChoose }: OwnerPickerProps) {
  const { repository } = useRepository();
  const deferredText = useDeferredValue(text);
  // A failed search leaves the list empty.
  const matches = useAsyncData(
    () => repository.searchClients(deferredText, { pageSize: 8 }).catch(() => undefined),
    [deferredText, repository],
  );
  const options = ownerChosen ? [] : (matches.data?.items ?? []).slice(0, 8);
  const box = useRef<HTMLInputElement>(null);
  const choose = (client: Client) => {
    onChoose(client);
    box.current?.focus();
  };
  const keys = useComboboxKeys(options, choose);
  const listId = `${inputId}-owners`;
  const optionId = (client: Client) => `${listId}-${client.id}`;
  const highlighted = options[keys.activeIndex];
  return (
    <div className="owner-picker">
      <div className="owner-picker__box">
        <Search size={15} aria-hidden="true" />
        <input
          id={inputId}
          ref={box}
          autoComplete="off"
          placeholder="Start typing a client name or phone"
          role="combobox"
          aria-expanded={options.length > 0}
          aria-controls={listId}
          aria-activedescendant={highlighted === undefined ? undefined : optionId(highlighted)}
          value={text}
          onChange={(event) => {
            onType(event.target.value);
            keys.setActiveIndex(0);
          }}
          onKeyDown={keys.onKeyDown}
        />
      </div>
      {options.length > 0 && (
        <ul id={listId} className="owner-picker__list" role="listbox" aria-label="Matching owners">
          {options.map((client, index) => (
            <li
              key={client.id}
              id={optionId(client)}
              role="option"
              aria-selected={index === keys.activeIndex}
              tabIndex={0}
              onMouseEnter={() => keys.setActiveIndex(index)}
              onClick={() => choose(client)}
              onKeyDown={(event) => {
                if (pressedKey(event) === 'Enter' || pressedKey(event) === ' ') {
                  event.preventDefault();
                  choose(client);
                }
              }}
            >
              <UserRound size={14} aria-hidden="true" />
              <span>{clientFullName(client)}</span>
              <small>{client.primaryPhone}</small>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
