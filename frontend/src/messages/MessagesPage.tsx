import { useDeferredValue, useMemo, useState } from 'react';
import { InlineNotice } from '../components/InlineNotice';
import { LoadingPanel } from '../components/LoadingPanel';
import { MessagingService } from '../messaging/MessagingService';
import { StoredMessageHistory } from '../messaging/messageHistories';
import { TestMessageProvider } from '../messaging/TestMessageProvider';
import { useRepository } from '../repository/TolvaneProvider';
import { CandidateColumn, type CandidateListing } from './CandidateColumn';
import { ComposeColumn } from './ComposeColumn';
import { HistoryColumn } from './HistoryColumn';
import { firstListed, joinBooks } from './messageCandidates';
import './messages.css';
import { PreviewDraftHistory } from './previewDraftHistory';
import { useCompose } from './useCompose';
import { useMessageHistory } from './useMessageHistory';
import { useCandidateSearch, useMessagesScreen, type MessagesScreenData } from './useMessagesScreen';
import { useMessageTemplates } from './useMessageTemplates';

interface MessagesPageProps {
  /** Only tomorrow's visits still to be confirmed (the dashboard's follow-up). */
  confirmationsOnly?: boolean;
}

/** Texts to clients about their visits, from editable templates, with the recent history beside them. */
export function MessagesPage({ confirmationsOnly = false }: MessagesPageProps) {
  const { repository } = useRepository();
  const [search, setSearch] = useState('');
  const query = useDeferredValue(search);
  const [listedVisits, setListedVisits] = useState(firstListed);
  // "Show more" of a search reads more of that search's visits; a new query starts again at the first ones.
  const [listedFound, setListedFound] = useState({ query, listed: firstListed });
  const listedForQuery = listedFound.query === query ? listedFound.listed : firstListed;
  const screen = useMessagesScreen(confirmationsOnly, listedVisits);
  const searched = useCandidateSearch(screen.scope, query, listedForQuery);
  const templates = useMessageTemplates();
  const history = useMessageHistory();
  // E-mail is not delivered yet: previews go to the test provider and are kept as drafts.
  const service = useMemo(
    () =>
      new MessagingService({
        provider: new TestMessageProvider(),
        history: new PreviewDraftHistory(new StoredMessageHistory(repository)),
        testMode: true,
        repository,
      }),
    [repository],
  );

  const { data } = screen;
  const offered = useMemo(() => data?.candidates ?? [], [data]);
  const found = searched?.found;
  // A visit chosen from a search is composed for, and named in the history, like one of the window's first ones.
  const known = useMemo((): MessagesScreenData | undefined => data && { ...data, ...joinBooks(data, found) }, [data, found]);
  const petNames = useMemo(
    () => new Map((known?.candidates ?? []).map(({ appointment, pet }) => [appointment.id, pet.name])),
    [known],
  );
  const compose = useCompose(known, data, offered, templates, service, history.reload);

  if (data === undefined) {
    return screen.error !== undefined ? (
      <div className="messages-page">
        <InlineNotice tone="error">{screen.error}</InlineNotice>
      </div>
    ) : (
      <LoadingPanel message="Loading upcoming appointments…" />
    );
  }
  const listing: CandidateListing =
    searched === undefined
      ? {
          candidates: data.candidates,
          count: data.total,
          more: data.complete
            ? undefined
            : { reading: screen.loading, total: data.total, show: () => setListedVisits((shown) => shown + firstListed) },
        }
      : {
          candidates: found?.candidates ?? [],
          count: found?.total,
          more:
            found === undefined || found.complete || !searched.current
              ? undefined
              : { reading: searched.loading, total: found.total, show: () => setListedFound({ query, listed: listedForQuery + firstListed }) },
          searching: !searched.current && searched.error === undefined,
          error: searched.error,
        };

  return (
    <div className="messages-page">
      <header className="page-heading page-heading--top">
        <div>
          <p className="page-eyebrow">CUSTOMER CARE</p>
          <h1>Messages</h1>
          <p className="page-heading__line">Text clients from live appointment, pet, and phone records.</p>
        </div>
        <div className="messages-badges">
          {data.readiness.mode !== 'live' && <span className="messages-setup-badge">SETUP MODE · NOT DELIVERED YET</span>}
          <span className="messages-chip">Tolvane messaging</span>
        </div>
      </header>
      <div className="messages-columns">
        <CandidateColumn
          {...listing}
          search={search}
          onSearch={setSearch}
          selectedId={compose.candidate?.appointment.id}
          onChoose={compose.choose}
          confirmationsOnly={confirmationsOnly}
        />
        <ComposeColumn compose={compose} templates={templates} readiness={data.readiness} historyLabel={service.historyLabel} />
        <HistoryColumn history={history} petNames={petNames} />
      </div>
    </div>
  );
}
