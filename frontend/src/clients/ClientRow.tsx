import { memo } from 'react';
import { titleCaseCode } from '../helpers/dates';
import type { Client } from '../repository/records';
import { RecordRow, StateChip, type ResultRowProps } from './browser/RecordRow';
import { clientFullName, clientInitials } from '../helpers/clientName';

/** One client in the search results: initials, name, primary phone and account state. */
export const ClientRow = memo(function ClientRow({ item: client, selected, onSelect }: ResultRowProps<Client>) {
  return (
    <RecordRow
      selected={selected}
      onSelect={() => onSelect(client.id)}
      avatar={
        <span className="crm-avatar" aria-hidden="true">
          {clientInitials(client)}
        </span>
      }
      title={clientFullName(client)}
      line={client.primaryPhone}
      aside={
        <StateChip active={client.accountStatus === 'active'}>
          {client.accountStatus === 'do_not_book' ? 'Do not book' : titleCaseCode(client.accountStatus)}
        </StateChip>
      }
    />
  );
});
