import { useCallback, useRef, useState } from 'react';
import { DrawerPanel } from '../components/DrawerPanel';
import { InlineNotice } from '../components/InlineNotice';
import type { Client, Id } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { ArchiveDrawer } from './browser/ArchiveDrawer';
import { RecordBrowser, type RecordBrowserWords } from './browser/RecordBrowser';
import { EmptyRecordPrompt, RecordScreen } from './browser/RecordScreen';
import { recordPageSize, useRouteDrawer, useRouteSelection, type RecordSearchActions, type SearchRequest } from './browser/useRecordSearch';
import { ClientDetail } from './ClientDetail';
import { ClientForm } from './ClientForm';
import { clientFullName } from '../helpers/clientName';
import { useShopState } from '../shell/ShopState';
import { ClientRow } from './ClientRow';
import { useClientRecord } from './useClientRecord';
import { AddToWaitlistDialog } from './waitlist/AddToWaitlistDialog';
import './clients.css';

const words: RecordBrowserWords = {
  label: 'Client search results',
  searchLabel: 'Search clients',
  placeholder: 'Name, phone, email, or pet',
  noun: ['client', 'clients'],
  loadingLine: 'Finding clients…',
  emptyTitle: 'No clients found',
  emptyLine: 'Try a partial name, phone number, email, or pet name.',
};

interface ClientsPageProps {
  routeClientId?: Id | undefined;
  /** Changes on every visit of the route, so the same address selects its client again. */
  routeKey: string;
  startWithNewClient: boolean;
  onOpenPet: (petId: Id) => void;
}

/** The client book: a paged search beside the selected client's record. */
export function ClientsPage({ routeClientId, routeKey, startWithNewClient, onOpenPet }: ClientsPageProps) {
  const { repository, refresh } = useRepository();
  const searchClients = useCallback(
    (request: SearchRequest) =>
      repository.searchClients(request.text, { page: request.page, pageSize: recordPageSize, includeArchived: request.includeArchived }),
    [repository],
  );
  const search = useRef<RecordSearchActions>(null);
  const [selectedId, setSelectedId] = useRouteSelection(routeClientId, routeKey);
  const shown = useClientRecord(selectedId);
  const { settings } = useShopState();
  const [drawer, setDrawer] = useRouteDrawer(startWithNewClient, routeKey);
  const [archiving, setArchiving] = useState(false);
  const [waitlistOpen, setWaitlistOpen] = useState(false);
  const [notice, setNotice] = useState<string>();
  const record = shown.record;
  const client = record?.client;

  const select = useCallback(
    (clientId: Id) => {
      setNotice(undefined);
      setSelectedId(clientId);
    },
    [setSelectedId],
  );

  const saved = (savedClient: Client) => {
    setSelectedId(savedClient.id);
    search.current?.showRecord(clientFullName(savedClient), savedClient.accountStatus === 'archived');
    setDrawer(undefined);
    refresh();
  };

  const archive = async () => {
    if (client === undefined) return;
    await repository.archiveClient(client.id);
    search.current?.setIncludeArchived(true);
    setArchiving(false);
    refresh();
  };

  return (
    <RecordScreen
      eyebrow="RELATIONSHIPS"
      title="Clients"
      line="Contact details, household pets, visits, and spending in one place."
      newLabel="New Client"
      onNew={() => setDrawer('create')}
      workspaceLabel="Client records"
      browser={
        <RecordBrowser
          ref={search}
          words={words}
          escapeClears
          load={searchClients}
          selectedId={selectedId}
          onSelect={select}
          Row={ClientRow}
        />
      }
    >
      {notice !== undefined && <InlineNotice tone="success">{notice}</InlineNotice>}
      {selectedId === undefined ? (
        <EmptyRecordPrompt title="Select a client" line="Their pets, appointments, notes, and spending will appear here." />
      ) : shown.missing ? (
        <InlineNotice tone="error">That client no longer exists.</InlineNotice>
      ) : record === undefined ? (
        <>
          <p className="record-loading" role="status">
            Opening client record…
          </p>
          {shown.error !== undefined && <InlineNotice tone="error">{shown.error}</InlineNotice>}
        </>
      ) : (
        <ClientDetail
          record={record}
          onEdit={() => setDrawer('edit')}
          onArchive={() => setArchiving(true)}
          onAddToWaitlist={() => {
            setNotice(undefined);
            setWaitlistOpen(true);
          }}
          onOpenPet={onOpenPet}
        />
      )}
      {drawer !== undefined && (drawer === 'create' || client !== undefined) && (
        <DrawerPanel
          title={drawer === 'create' ? 'New client' : 'Edit client'}
          eyebrow="CLIENT RECORD"
          description="Keep front-desk contact information accurate and easy to scan."
          onClose={() => setDrawer(undefined)}
        >
          <ClientForm
            key={drawer === 'create' ? 'new' : client!.id}
            client={drawer === 'create' ? undefined : client}
            shopState={settings.address.state}
            onSaved={saved}
            onCancel={() => setDrawer(undefined)}
          />
        </DrawerPanel>
      )}
      {archiving && client !== undefined && (
        <ArchiveDrawer
          title={`Archive ${clientFullName(client)}?`}
          description="Past appointments and transactions will remain available. New appointments will be blocked."
          sentence="This removes the client from normal searches without deleting business history."
          confirmLabel="Archive client"
          onArchive={archive}
          onClose={() => setArchiving(false)}
        />
      )}
      {waitlistOpen && record !== undefined && (
        <AddToWaitlistDialog
          client={record.client}
          pets={record.pets.filter((pet) => pet.status === 'active')}
          onAdded={(pet) => {
            setWaitlistOpen(false);
            setNotice(`${pet.name} is on the waitlist.`);
            refresh();
          }}
          onClose={() => setWaitlistOpen(false)}
        />
      )}
    </RecordScreen>
  );
}
