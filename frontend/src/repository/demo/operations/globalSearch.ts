// The command palette's search over clients, pets and appointments.
import { normalizeSearchText } from '../../../helpers/text';
import type { Appointment, Client, PageRequest, Pet, SearchResult } from '../../records';
import { pageOf } from '../paging';
import type { DemoOperations, DemoRunner } from '../runner';
import { compareText, matchScore } from '../search';
import type { DemoStore } from '../store';
import { clientFullName } from '../../../helpers/clientName';

const fullName = (client: Client | undefined) => (client === undefined ? undefined : clientFullName(client));
const activeWarningLabels = (pet: Pet | undefined) =>
  (pet?.warnings ?? []).filter((warning) => warning.active).map((warning) => warning.label);

interface Scored {
  score: number;
  result: SearchResult;
}

function clientHits(store: DemoStore, text: string): Scored[] {
  return [...store.clients.values()].map((client) => {
    const petNames = [...store.pets.values()].filter((pet) => pet.clientId === client.id).map((pet) => pet.name);
    return {
      score: matchScore(
        text,
        [client.firstName, client.lastName, fullName(client), client.preferredName, client.email, ...petNames],
        [client.primaryPhone, client.alternatePhone],
      ),
      result: {
        id: client.id,
        kind: 'client',
        title: fullName(client)!,
        subtitle: client.primaryPhone,
        route: `/clients/${client.id}`,
      },
    };
  });
}

function petHits(store: DemoStore, text: string): Scored[] {
  return [...store.pets.values()].map((pet) => {
    const owner = fullName(store.clients.get(pet.clientId));
    const score = matchScore(text, [pet.name, pet.breed, owner]);
    return {
      score: score > 0 ? score + 1 : 0,
      result: {
        id: pet.id,
        kind: 'pet',
        title: pet.name,
        subtitle: owner === undefined ? pet.breed : `${pet.breed} · ${owner}`,
        route: `/pets/${pet.id}`,
        warningLabels: activeWarningLabels(pet),
      },
    };
  });
}

function appointmentHits(store: DemoStore, text: string): Scored[] {
  return [...store.appointments.values()].map((visit: Appointment) => {
    const pet = store.pets.get(visit.petId);
    const statusWords = visit.status.replaceAll('_', ' ');
    const groomer = visit.groomerId == null ? undefined : store.staff.get(visit.groomerId);
    return {
      score: matchScore(text, [
        visit.id,
        visit.startsAt,
        statusWords,
        pet?.name,
        pet?.breed,
        fullName(store.clients.get(visit.clientId)),
        ...visit.services.map((line) => line.serviceName),
      ]),
      result: {
        id: visit.id,
        kind: 'appointment',
        title: `${pet?.name ?? 'Pet'} · ${visit.startsAt}`,
        subtitle: `${statusWords} · ${groomer?.displayName ?? 'Unassigned'}`,
        route: `/schedule?appointment=${encodeURIComponent(visit.id)}`,
        warningLabels: activeWarningLabels(pet),
      },
    };
  });
}

function searchGlobal(store: DemoStore, text: string, paging: PageRequest | null | undefined) {
  if (normalizeSearchText(text) === '') return pageOf([], paging);
  const results = [...clientHits(store, text), ...petHits(store, text), ...appointmentHits(store, text)]
    .filter((hit) => hit.score > 0)
    .sort((left, right) => right.score - left.score || compareText(left.result.title, right.result.title))
    .map((hit) => hit.result);
  return pageOf(results, paging);
}

export function globalSearchOperations({ read }: DemoRunner): DemoOperations<'searchGlobal'> {
  return {
    searchGlobal: (text, paging) => read((store) => searchGlobal(store, text, paging)),
  };
}
