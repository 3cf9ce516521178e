import { describe, expect, it } from 'vitest';
import { clientFullName, clientInitials, clientRecordName } from './clientName';

describe('client names', () => {
  it.each([
    [{ firstName: 'Rosa', lastName: 'Delgado', preferredName: 'Ro' }, 'Rosa “Ro” Delgado', 'Rosa Delgado', 'RD'],
    [{ firstName: 'Rosa', lastName: 'Delgado', preferredName: '  ' }, 'Rosa Delgado', 'Rosa Delgado', 'RD'],
    [{ firstName: 'Rosa', lastName: 'Delgado', preferredName: null }, 'Rosa Delgado', 'Rosa Delgado', 'RD'],
    [{ firstName: '', lastName: 'Delgado', preferredName: 'Ro' }, '“Ro” Delgado', 'Delgado', 'D'],
    [{ firstName: '', lastName: '', preferredName: 'bee' }, '“bee”', 'bee', 'B'],
  ])('names %j', (client, recordName, fullName, initials) => {
    expect(clientRecordName(client)).toBe(recordName);
    expect(clientFullName(client)).toBe(fullName);
    expect(clientInitials(client)).toBe(initials);
  });
});
