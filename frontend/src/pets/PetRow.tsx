import { AlertTriangle } from 'lucide-react';
import { memo } from 'react';
import { RecordRow, StateChip, type ResultRowProps } from '../clients/browser/RecordRow';
import { titleCaseCode } from '../helpers/dates';
import type { Pet } from '../repository/records';
import { activeWarnings } from './warningTypes';

/** One pet in the search results: its letter, name and breed, and its active warnings or else its state. */
export const PetRow = memo(function PetRow({ item: pet, selected, onSelect }: ResultRowProps<Pet>) {
  const warnings = activeWarnings(pet.warnings).length;
  return (
    <RecordRow
      selected={selected}
      onSelect={() => onSelect(pet.id)}
      avatar={
        <span className="pet-avatar" aria-hidden="true">
          {pet.name.charAt(0).toUpperCase()}
        </span>
      }
      title={pet.name}
      line={pet.breed}
      aside={
        warnings > 0 ? (
          <span className="crm-warning-count" aria-label={`${warnings} active ${warnings === 1 ? 'warning' : 'warnings'}`}>
            <AlertTriangle size={12} aria-hidden="true" /> {warnings}
          </span>
        ) : (
          <StateChip active={pet.status === 'active'}>{titleCaseCode(pet.status)}</StateChip>
        )
      }
    />
  );
});
